#include "scenery/files/leftovers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "scenery/files/simulatorfiles.h"

namespace {

constexpr std::uint32_t kCompareBlockSize = 64 * 1024;

// The files of `folder` by name, in a fixed order; none when it cannot be listed.
std::vector<FileEntry> SortedFiles(FileSystem& files, const std::wstring& folder) {
    std::vector<FileEntry> entries;
    if (files.ListFiles(folder, entries) != 0)
        return {};
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return entries;
}

// Reads up to `size` bytes, as many as the file gives before its end.
SystemError ReadBlock(FileSystem& files, FileHandle file, char* buffer, std::uint32_t size,
                      std::uint32_t& got) {
    got = 0;
    while (got < size) {
        std::uint32_t part = 0;
        if (const SystemError error = files.Read(file, buffer + got, size - got, part))
            return error;
        if (part == 0)
            break;
        got += part;
    }
    return 0;
}

enum class Comparison { Same, Prefix, Different };

// How the file at `part` stands to the file at `whole`: the same bytes, the first bytes of it, or
// neither; Different also when either cannot be read.
Comparison Compare(FileSystem& files, const std::wstring& part, const std::wstring& whole) {
    OpenFile partFile(files);
    OpenFile wholeFile(files);
    if (partFile.OpenForReading(part) != 0 || wholeFile.OpenForReading(whole) != 0)
        return Comparison::Different;
    const std::unique_ptr<char[]> partBytes(new char[kCompareBlockSize]);
    const std::unique_ptr<char[]> wholeBytes(new char[kCompareBlockSize]);
    for (;;) {
        std::uint32_t partGot = 0, wholeGot = 0;
        if (ReadBlock(files, partFile.Handle(), partBytes.get(), kCompareBlockSize, partGot) != 0 ||
            ReadBlock(files, wholeFile.Handle(), wholeBytes.get(), kCompareBlockSize, wholeGot) !=
                0)
            return Comparison::Different;
        if (partGot > wholeGot || std::memcmp(partBytes.get(), wholeBytes.get(), partGot) != 0)
            return Comparison::Different;
        if (partGot < kCompareBlockSize)
            return partGot == wholeGot ? Comparison::Same : Comparison::Prefix;
    }
}

} // namespace

bool IsSpareSwitchCopy(FileSystem& files, const std::wstring& folder, const std::wstring& path) {
    const SimulatorFiles simulator(folder);
    return Compare(files, path, simulator.Backup()) != Comparison::Different ||
           Compare(files, path, simulator.Config()) == Comparison::Same;
}

bool IsTemporaryNameOf(std::wstring_view name, std::wstring_view destinationName,
                       std::wstring_view ending) {
    if (name.size() <= destinationName.size() + ending.size() + 1 ||
        !EndsWithIgnoringCase(name, ending) ||
        !SameTextIgnoringCase(name.substr(0, destinationName.size()), destinationName) ||
        name[destinationName.size()] != L'.')
        return false;
    const std::wstring_view number = name.substr(
        destinationName.size() + 1, name.size() - destinationName.size() - 1 - ending.size());
    // Exactly the numbers PendingFile gives: 1 to 100, no leading zero.
    if (number.empty() || number.size() > 3 || number[0] == L'0' ||
        !std::all_of(number.begin(), number.end(),
                     [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    return std::stoi(std::wstring(number)) <= kTemporaryNameTries;
}

bool IsLeftoverTemporaryName(std::wstring_view name) {
    return IsTemporaryNameOf(name, kConfigName, kTemporaryEnding) ||
           IsTemporaryNameOf(name, kBackupName, kTemporaryEnding);
}

void RemoveLeftoverTemporaries(FileSystem& files, const std::wstring& folder) {
    for (const FileEntry& entry : SortedFiles(files, folder))
        if (IsLeftoverTemporaryName(entry.name))
            files.Delete(
                JoinPath(folder, entry.name)); // one that cannot go stays: it harms nothing
}

void RemoveSwitchLeftovers(FileSystem& files, const std::wstring& folder) {
    for (const FileEntry& entry : SortedFiles(files, folder)) {
        const std::wstring path = JoinPath(folder, entry.name);
        if (IsLeftoverTemporaryName(entry.name) ||
            (IsTemporaryNameOf(entry.name, kConfigName, kRestoringEnding) &&
             IsSpareSwitchCopy(files, folder, path)))
            files.Delete(path);
    }
}

void RemoveLeftoversOf(FileSystem& files, const std::wstring& destination) {
    const std::wstring_view name = FileNameOfPath(destination);
    const std::wstring folder = FolderOfPath(destination);
    for (const FileEntry& entry : SortedFiles(files, folder))
        if (IsTemporaryNameOf(entry.name, name, kTemporaryEnding))
            files.Delete(JoinPath(folder, entry.name));
}
