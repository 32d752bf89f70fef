// The search on a file system in memory, with a registry that answers as each test says.
#include "simfolder/locate.h"

#include <gtest/gtest.h>

#include "simfolder/registry.h"
#include "support/errorof.h"
#include "support/memoryfilesystem.h"
#include "support/namedrows.h"

namespace {

// Answers every read with one fixed result and records what was asked.
class FakeRegistry : public Registry {
public:
    explicit FakeRegistry(RegistryString answer) : answer_(std::move(answer)) {}
    RegistryString ReadMachineString(const std::wstring& keyPath,
                                     const std::wstring& valueName) override {
        askedKey = keyPath;
        askedValue = valueName;
        return answer_;
    }
    std::wstring askedKey;
    std::wstring askedValue;

private:
    RegistryString answer_;
};

using Status = RegistryString::Status;

const UsualFolders kUsual{L"C:\\Program Files\\Microsoft Games\\Flight Simulator 9",
                          L"C:\\Program Files (x86)\\Microsoft Games\\Flight Simulator 9"};

TEST(RegistryEntry, IsTheSimulatorsExePath) {
    MemoryFileSystem files;
    FakeRegistry registry({Status::KeyMissing, {}});
    LocateSimulatorFolder(files, registry, {});
    EXPECT_EQ(registry.askedKey, L"SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0");
    EXPECT_EQ(registry.askedValue, L"EXE Path");
}

TEST(RegistryEntry, ErrorsRaiseEvenWhenAUsualFolderExists) {
    const std::pair<Status, const char*> cases[] = {
        {Status::Unreadable, "Failed to get data for 'EXE Path'"},
        {Status::WrongType, "Invalid data type for 'EXE Path'"},
    };
    for (const auto& [status, message] : cases) {
        SCOPED_TRACE(message);
        MemoryFileSystem files;
        files.AddFolder(kUsual.programFiles);
        FakeRegistry registry({status, {}});
        EXPECT_EQ(ErrorOf([&] { LocateSimulatorFolder(files, registry, kUsual); }), message);
    }
}

// The registry's folder, as the value names it; a folder that is gone is not replaced by a usual
// one, and a value naming a file names no folder.
struct ValueCase {
    const char* name;
    std::wstring value;
    std::wstring expected;
};

const ValueCase kValueCases[] = {
    {"PlainFolder", L"D:\\FS9", L"D:\\FS9"},
    {"OneTrailingBackslashRemoved", L"D:\\FS9\\", L"D:\\FS9"},
    {"OnlyOneOfTwoBackslashesRemoved", L"D:\\FS9\\\\", L"D:\\FS9\\"},
    {"DriveRootLosesItsBackslash", L"D:\\", L"D:"},
    {"GoneFolderFallsToTheWorkingDirectory", L"D:\\Gone\\", L"C:\\work"},
    {"FileIsNoFolder", L"D:\\FS9\\fs9.exe", L"C:\\work"},
};

class RegistryValues : public testing::TestWithParam<ValueCase> {};

TEST_P(RegistryValues, DecideTheFolder) {
    MemoryFileSystem files;
    files.AddFile(L"D:\\FS9\\fs9.exe", "");
    files.AddFolder(kUsual.programFiles);
    files.AddFolder(L"C:\\work\\SCENEDB");
    ASSERT_EQ(files.SetWorkingDirectory(L"C:\\work"), 0u);
    FakeRegistry registry({Status::Read, GetParam().value});
    EXPECT_EQ(LocateSimulatorFolder(files, registry, kUsual), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ExePath, RegistryValues, testing::ValuesIn(kValueCases), RowName);

enum class Entry { Absent, Folder, File };
enum class Found { Nothing, ProgramFiles, ProgramFilesX86, WorkingDirectory };

struct FallbackCase {
    const char* name;
    Entry programFiles;
    Entry programFilesX86;
    Entry sceneDb; // in the working directory
    Found expected;
};

const FallbackCase kFallbackCases[] = {
    {"ProgramFilesFirst", Entry::Folder, Entry::Folder, Entry::Folder, Found::ProgramFiles},
    {"ProgramFilesX86WhenProgramFilesMissing", Entry::Absent, Entry::Folder, Entry::Folder,
     Found::ProgramFilesX86},
    {"FileIsNoFolder", Entry::File, Entry::Folder, Entry::Folder, Found::ProgramFilesX86},
    {"WorkingDirectoryWithSceneDb", Entry::Absent, Entry::File, Entry::Folder,
     Found::WorkingDirectory},
    {"SceneDbFileIsNotEnough", Entry::Absent, Entry::Absent, Entry::File, Found::Nothing},
    {"NothingFound", Entry::Absent, Entry::Absent, Entry::Absent, Found::Nothing},
};

void Make(MemoryFileSystem& files, const std::wstring& path, Entry entry) {
    if (entry == Entry::Folder)
        files.AddFolder(path);
    else if (entry == Entry::File)
        files.AddFile(path, "not a folder");
}

class Fallbacks : public testing::TestWithParam<FallbackCase> {};

TEST_P(Fallbacks, WithoutRegistryEntry) {
    const FallbackCase& c = GetParam();
    const std::wstring work = L"D:\\work";
    const std::wstring expected[] = {L"", kUsual.programFiles, kUsual.programFilesX86, work};
    const RegistryString nothing[] = {
        {Status::KeyMissing, {}}, {Status::ValueMissing, {}}, {Status::Read, L""}};
    for (const RegistryString& answer : nothing) {
        MemoryFileSystem files;
        Make(files, kUsual.programFiles, c.programFiles);
        Make(files, kUsual.programFilesX86, c.programFilesX86);
        files.AddFolder(work);
        Make(files, work + L"\\SCENEDB", c.sceneDb);
        ASSERT_EQ(files.SetWorkingDirectory(work), 0u);
        FakeRegistry registry(answer);
        EXPECT_EQ(LocateSimulatorFolder(files, registry, kUsual),
                  expected[static_cast<int>(c.expected)]);
        EXPECT_EQ(WorkingDirectory(files), work) << "the search changed the working directory";
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, Fallbacks, testing::ValuesIn(kFallbackCases), RowName);

TEST(WorkingDirectory, DriveRootKeepsItsBackslash) {
    MemoryFileSystem files;
    FakeRegistry registry({Status::KeyMissing, {}});
    EXPECT_EQ(LocateSimulatorFolder(files, registry, kUsual), L"");
    files.AddFolder(L"C:\\SCENEDB");
    EXPECT_EQ(LocateSimulatorFolder(files, registry, kUsual), L"C:\\");
}

// The console program's and the editor's search: the first candidate holding a scenery.cfg, so
// that a registry entry left behind by a moved simulator is passed over.
struct FindCase {
    const char* name;
    RegistryString registry;
    std::vector<std::wstring> withSceneryCfg; // the other candidates are empty folders
    std::wstring expected;
    std::wstring work = L"E:\\Games\\FS9"; // the working directory
};

const std::wstring kRegistered = L"D:\\FS9";
const std::wstring kWork = L"E:\\Games\\FS9";

const FindCase kFindCases[] = {
    {"RegisteredFolderFirst",
     {Status::Read, L"D:\\FS9\\"},
     {kRegistered, kUsual.programFiles, kWork},
     kRegistered},
    // The player's case: FS9 moved, and the registry still names its empty old folder.
    {"MovedSimulatorInTheWorkingFolder", {Status::Read, L"D:\\FS9"}, {kWork}, kWork},
    {"RegisteredFolderGone", {Status::Read, L"D:\\Gone"}, {kWork}, kWork},
    // The other: started in a copy, the registered original comes first; --folder names a copy.
    {"CopyInTheWorkingFolderLosesToTheOriginal",
     {Status::Read, L"D:\\FS9"},
     {kRegistered, kWork},
     kRegistered},
    {"UsualFolderBeforeTheWorkingFolder",
     {Status::Read, L"D:\\FS9"},
     {kUsual.programFiles, kWork},
     kUsual.programFiles},
    {"UsualFolderX86", {Status::KeyMissing, {}}, {kUsual.programFilesX86}, kUsual.programFilesX86},
    {"UnreadableEntryNamesNoFolder", {Status::WrongType, {}}, {kWork}, kWork},
    {"SceneDbIsNotEnough", {Status::KeyMissing, {}}, {}, L""},
    {"RegisteredDriveRoot", {Status::Read, L"F:\\"}, {L"F:\\", kWork}, L"F:\\"},
    {"WorkingFolderAtADriveRoot", {Status::KeyMissing, {}}, {L"G:\\"}, L"G:\\", L"G:\\"},
};

class FindCases : public testing::TestWithParam<FindCase> {};

TEST_P(FindCases, TakeTheFirstFolderHoldingSceneryCfg) {
    const FindCase& c = GetParam();
    MemoryFileSystem files;
    for (const std::wstring& folder : {kRegistered, kUsual.programFiles, kUsual.programFilesX86,
                                       kWork, std::wstring(L"F:\\"), std::wstring(L"G:\\")})
        files.AddFolder(folder);
    files.AddFolder(kWork + L"\\SCENEDB");
    for (const std::wstring& folder : c.withSceneryCfg)
        files.AddFile(folder + (folder.back() == L'\\' ? L"" : L"\\") + L"scenery.cfg", "");
    ASSERT_EQ(files.SetWorkingDirectory(c.work), 0u);
    FakeRegistry registry(c.registry);
    EXPECT_EQ(FindSimulatorFolder(files, registry, kUsual), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Candidates, FindCases, testing::ValuesIn(kFindCases), RowName);

TEST(FindSimulatorFolder, SceneryCfgMustBeAFile) {
    MemoryFileSystem files;
    files.AddFolder(kRegistered + L"\\scenery.cfg");
    files.AddFile(kWork + L"\\scenery.cfg", "");
    ASSERT_EQ(files.SetWorkingDirectory(kWork), 0u);
    FakeRegistry registry({Status::Read, kRegistered});
    EXPECT_EQ(FindSimulatorFolder(files, registry, kUsual), kWork);
}

} // namespace
