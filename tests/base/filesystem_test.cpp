#include "base/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystemcontract.h"
#include "support/memoryfilesystem.h"
#include "support/workingdirectory.h"

namespace {

// Writes `bytes` as the whole of a new file.
SystemError MakeFile(FileSystem& files, const std::wstring& path, const std::string& bytes) {
    FileHandle file = nullptr;
    if (const SystemError error = files.CreateNew(path, false, file))
        return error;
    const SystemError error = files.Write(file, bytes.data(), std::uint32_t(bytes.size()));
    files.Close(file);
    return error;
}

std::string ReadAll(FileSystem& files, FileHandle file) {
    std::string bytes;
    char buffer[4];
    for (std::uint32_t got = 1; got != 0;) {
        EXPECT_EQ(files.Read(file, buffer, sizeof buffer, got), 0u);
        bytes.append(buffer, got);
    }
    return bytes;
}

TEST_P(FileSystemContract, FilesFoldersAndTheirErrors) {
    ASSERT_EQ(MakeFile(Files(), Path(L"a.cbi"), "abc"), 0u);
    MakeFolder(L"Sub.cbi");
    FileHandle file = nullptr;

    std::uint32_t attributes = 0;
    EXPECT_EQ(Files().GetAttributes(Path(L"A.CBI"), attributes), 0u) << "names ignore case";
    EXPECT_EQ(attributes & kAttributeDirectory, 0u);
    EXPECT_TRUE(IsDirectory(Files(), Path(L"sub.cbi")));
    EXPECT_FALSE(IsDirectory(Files(), Path(L"a.cbi")));
    EXPECT_FALSE(IsDirectory(Files(), Path(L"gone")));
    EXPECT_EQ(Files().Delete(Path(L"gone.cbi")), kErrorFileNotFound);
    EXPECT_EQ(Files().Delete(Path(L"Sub.cbi")), kErrorAccessDenied) << "a folder is no file";
    EXPECT_EQ(Files().GetAttributes(Path(L"gone.cbi"), attributes), kErrorFileNotFound);
    EXPECT_EQ(Files().GetAttributes(Path(L"gone\\a.cbi"), attributes), kErrorPathNotFound);
    EXPECT_EQ(Files().OpenForReading(Path(L"gone.cbi"), file), kErrorFileNotFound);
    EXPECT_EQ(Files().CreateNew(Path(L"a.cbi"), false, file), kErrorFileExists);
    EXPECT_EQ(Files().CreateNew(Path(L"gone\\a.cbi"), false, file), kErrorPathNotFound);

    std::vector<FileEntry> listed;
    EXPECT_EQ(Files().ListFiles(Path(L"gone"), listed), kErrorPathNotFound);
    EXPECT_EQ(Files().ListFiles(Path(L"."), listed), 0u);
    ASSERT_EQ(listed.size(), 1u) << "folders are left out";
    EXPECT_EQ(listed[0].name, L"a.cbi");
    EXPECT_EQ(listed[0].attributes & (kAttributeHidden | kAttributeSystem | kAttributeDirectory),
              0u);

    std::vector<FileEntry> entries;
    EXPECT_EQ(Files().ListEntries(Path(L"gone"), entries), kErrorPathNotFound);
    EXPECT_EQ(Files().ListEntries(Path(L"."), entries), 0u);
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u) << "folders are in, \".\" and \"..\" are not";
    EXPECT_EQ(entries[0].name, L"Sub.cbi");
    EXPECT_NE(entries[0].attributes & kAttributeDirectory, 0u);
    EXPECT_EQ(entries[1].name, L"a.cbi");
    EXPECT_EQ(entries[1].attributes & kAttributeDirectory, 0u);
}

TEST_P(FileSystemContract, FoldersAreMadeAndRemovedOneAtATime) {
    ASSERT_EQ(MakeFile(Files(), Path(L"a.cbi"), "abc"), 0u);
    EXPECT_EQ(Files().CreateFolder(Path(L"gone\\sub")), kErrorPathNotFound) << "no parents made";
    EXPECT_EQ(Files().CreateFolder(Path(L"a.cbi")), kErrorAlreadyExists) << "a file is in the way";
    ASSERT_EQ(Files().CreateFolder(Path(L"Kept")), 0u);
    EXPECT_TRUE(IsDirectory(Files(), Path(L"kept")));
    EXPECT_EQ(Files().CreateFolder(Path(L"KEPT")), kErrorAlreadyExists);

    ASSERT_EQ(MakeFile(Files(), Path(L"Kept\\b.cbi"), "def"), 0u);
    EXPECT_EQ(Files().RemoveFolder(Path(L"Kept")), kErrorDirectoryNotEmpty);
    ASSERT_EQ(Files().Delete(Path(L"Kept\\b.cbi")), 0u);
    EXPECT_EQ(Files().RemoveFolder(Path(L"Kept")), 0u);
    EXPECT_FALSE(IsDirectory(Files(), Path(L"Kept")));
    EXPECT_EQ(Files().RemoveFolder(Path(L"Kept")), kErrorFileNotFound);
}

TEST_P(FileSystemContract, ReadsWritesAndTimes) {
    FileHandle file = nullptr;
    ASSERT_EQ(Files().CreateNew(Path(L"a.cbi"), true, file), 0u);
    ASSERT_EQ(Files().Write(file, "hello, ", 7), 0u);
    ASSERT_EQ(Files().Write(file, "world", 5), 0u);
    ASSERT_EQ(Files().SetLastWriteTime(file, 133'283'742'720'000'000ULL), 0u);
    ASSERT_EQ(Files().Flush(file), 0u);
    ASSERT_EQ(Files().Close(file), 0u);

    ASSERT_EQ(Files().OpenForReading(Path(L"a.cbi"), file), 0u);
    EXPECT_EQ(ReadAll(Files(), file), "hello, world");
    std::uint64_t time = 0;
    EXPECT_EQ(Files().GetLastWriteTime(file, time), 0u);
    EXPECT_EQ(time, 133'283'742'720'000'000ULL);
    EXPECT_EQ(Files().Write(file, "x", 1), kErrorAccessDenied) << "opened for reading";
    EXPECT_EQ(Files().Close(file), 0u);

    std::vector<FileEntry> listed;
    ASSERT_EQ(Files().ListFiles(Path(L"."), listed), 0u);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].size, 12u) << "a listing gives the size";
    EXPECT_EQ(listed[0].lastWrite, 133'283'742'720'000'000ULL) << "and the last-write time";
}

TEST_P(FileSystemContract, ReadAtReadsAnywhereWithoutMovingRead) {
    ASSERT_EQ(MakeFile(Files(), Path(L"a.bgl"), "0123456789"), 0u);
    FileHandle file = nullptr;
    ASSERT_EQ(Files().OpenForReading(Path(L"a.bgl"), file), 0u);
    char buffer[8] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(Files().Read(file, buffer, 2, got), 0u);
    ASSERT_EQ(Files().ReadAt(file, 6, buffer, 3, got), 0u);
    EXPECT_EQ(std::string(buffer, got), "678");
    ASSERT_EQ(Files().ReadAt(file, 8, buffer, 8, got), 0u);
    EXPECT_EQ(std::string(buffer, got), "89") << "short only at the end";
    ASSERT_EQ(Files().ReadAt(file, 50, buffer, 8, got), 0u);
    EXPECT_EQ(got, 0u) << "past the end";
    ASSERT_EQ(Files().Read(file, buffer, 3, got), 0u);
    EXPECT_EQ(std::string(buffer, got), "234") << "Read goes on where it stood";
    EXPECT_EQ(Files().Close(file), 0u);
}

TEST_P(FileSystemContract, OpenHandlesShareAsWindowsHandlesDo) {
    ASSERT_EQ(MakeFile(Files(), Path(L"a.cbi"), "abc"), 0u);
    ASSERT_EQ(MakeFile(Files(), Path(L"b.cbi"), "def"), 0u);
    FileHandle reader = nullptr;
    ASSERT_EQ(Files().OpenForReading(Path(L"a.cbi"), reader), 0u);

    FileHandle other = nullptr;
    EXPECT_EQ(Files().OpenForReading(Path(L"a.cbi"), other), 0u) << "readers share";
    Files().Close(other);
    EXPECT_EQ(Files().OpenForReplacing(Path(L"a.cbi"), other), kErrorSharingViolation);
    EXPECT_EQ(Files().Delete(Path(L"a.cbi")), kErrorSharingViolation);
    EXPECT_EQ(Files().Rename(Path(L"a.cbi"), Path(L"c.cbi")), kErrorSharingViolation);
    EXPECT_EQ(Files().Rename(Path(L"b.cbi"), Path(L"a.cbi")), kErrorAccessDenied);
    Files().Close(reader);

    // A file being written shuts out these readers, even when it lets others read: they let
    // nobody write, and a writer is there already.
    FileHandle writer = nullptr;
    for (const bool shareRead : {false, true}) {
        ASSERT_EQ(
            Files().CreateNew(Path(shareRead ? L"shared.cbi" : L"alone.cbi"), shareRead, writer),
            0u);
        EXPECT_EQ(Files().OpenForReading(Path(shareRead ? L"shared.cbi" : L"alone.cbi"), other),
                  kErrorSharingViolation);
        Files().Close(writer);
    }

    // With every handle closed, a rename replaces the file in its way.
    EXPECT_EQ(Files().Rename(Path(L"b.cbi"), Path(L"a.cbi")), 0u);
    ASSERT_EQ(Files().OpenForReading(Path(L"a.cbi"), reader), 0u);
    EXPECT_EQ(ReadAll(Files(), reader), "def");
    Files().Close(reader);
    std::uint32_t attributes = 0;
    EXPECT_EQ(Files().GetAttributes(Path(L"b.cbi"), attributes), kErrorFileNotFound);
}

TEST_P(FileSystemContract, IdentityAndSize) {
    ASSERT_EQ(MakeFile(Files(), Path(L"a.cbi"), "abc"), 0u);
    ASSERT_EQ(MakeFile(Files(), Path(L"b.cbi"), "defg"), 0u);
    MakeFolder(L"Sub");
    FileIdentity a, spelled, b, moved;
    ASSERT_EQ(Files().GetIdentity(Path(L"a.cbi"), a), 0u);
    ASSERT_EQ(Files().GetIdentity(Path(L"Sub\\..\\A.CBI"), spelled), 0u);
    ASSERT_EQ(Files().GetIdentity(Path(L"b.cbi"), b), 0u);
    EXPECT_EQ(a, spelled) << "one file by two spellings";
    EXPECT_NE(a, b);
    EXPECT_EQ(Files().GetIdentity(Path(L"gone.cbi"), moved), kErrorFileNotFound);

    // Held by a program that lets nobody else in, the file still tells who it is.
    FileHandle writer = nullptr;
    ASSERT_EQ(Files().OpenForReplacing(Path(L"b.cbi"), writer), 0u);
    EXPECT_EQ(Files().GetIdentity(Path(L"b.cbi"), moved), 0u);
    std::uint64_t size = 0;
    EXPECT_EQ(Files().GetSize(writer, size), 0u);
    EXPECT_EQ(size, 4u);
    Files().Close(writer);

    // A rename keeps it; the file it replaced is gone.
    ASSERT_EQ(Files().Rename(Path(L"b.cbi"), Path(L"a.cbi")), 0u);
    ASSERT_EQ(Files().GetIdentity(Path(L"a.cbi"), moved), 0u);
    EXPECT_EQ(moved, b);
}

TEST_P(FileSystemContract, WorkingDirectory) {
    const WorkingDirectoryGuard guard(Files());
    ASSERT_EQ(MakeFile(Files(), Path(L"file"), ""), 0u);

    ASSERT_EQ(Files().SetWorkingDirectory(Path(L".")), 0u);
    const std::wstring folder = WorkingDirectory(Files());
    EXPECT_EQ(folder.back() == L'\\', false);
    EXPECT_NE(Files().SetWorkingDirectory(Path(L"file")), 0u) << "a file is no folder";
    EXPECT_EQ(Files().SetWorkingDirectory(Path(L"gone")), kErrorFileNotFound);
    EXPECT_EQ(Files().SetWorkingDirectory(L""), kErrorPathNotFound);
    EXPECT_EQ(WorkingDirectory(Files()), folder) << "a failure changes nothing";

    // Relative names and "\" are taken from the working directory.
    std::uint32_t attributes = 0;
    EXPECT_EQ(Files().GetAttributes(L"file", attributes), 0u);
    ASSERT_EQ(Files().SetWorkingDirectory(L"\\"), 0u);
    EXPECT_EQ(WorkingDirectory(Files()), folder.substr(0, 3));
}

class MemoryPlace : public FileSystemPlace {
public:
    MemoryPlace() { files_.AddFolder(Folder()); }
    FileSystem& Files() override { return files_; }
    std::wstring Folder() const override { return L"C:\\Users\\test\\Temp\\place"; }
    void MakeFolder(const std::wstring& name) override {
        files_.AddFolder(Folder() + L"\\" + name);
    }

private:
    MemoryFileSystem files_;
};

INSTANTIATE_TEST_SUITE_P(, FileSystemContract,
                         testing::Values(PlaceMaker{"Memory",
                                                    [] {
                                                        return std::make_unique<MemoryPlace>();
                                                    }}),
                         RowName);

} // namespace
