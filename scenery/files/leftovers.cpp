#include "scenery/files/leftovers.h"

#include <algorithm>
#include <vector>

#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "scenery/files/simulatorfiles.h"

bool IsLeftoverTemporaryName(std::wstring_view name) {
    if (!EndsWithIgnoringCase(name, kTemporaryEnding))
        return false;
    name.remove_suffix(kTemporaryEnding.size());
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return false;
    const std::wstring_view stem = name.substr(0, dot);
    const std::wstring_view number = name.substr(dot + 1);
    if (!SameTextIgnoringCase(stem, kConfigName) && !SameTextIgnoringCase(stem, kBackupName))
        return false;
    // Exactly the numbers PendingFile gives: 1 to 100, no leading zero.
    if (number.empty() || number.size() > 3 || number[0] == L'0' ||
        !std::all_of(number.begin(), number.end(),
                     [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    return std::stoi(std::wstring(number)) <= kTemporaryNameTries;
}

void RemoveLeftoverTemporaries(FileSystem& files, const std::wstring& folder) {
    std::vector<FileEntry> entries;
    if (files.ListFiles(folder, entries) != 0)
        return;
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    for (const FileEntry& entry : entries)
        if (IsLeftoverTemporaryName(entry.name))
            files.Delete(
                JoinPath(folder, entry.name)); // one that cannot go stays: it harms nothing
}
