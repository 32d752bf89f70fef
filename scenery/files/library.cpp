#include "scenery/files/library.h"

#include <algorithm>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"

bool MatchesLibraryMask(std::wstring_view name) {
    return EndsWithIgnoringCase(name, L".cbi");
}

std::vector<std::wstring> ListMaskedFiles(FileSystem& files, const std::wstring& folder) {
    // Every file, filtered here: a "*.cbi" search pattern would also match the short names of
    // longer endings such as ".cbix".
    std::vector<FileEntry> entries;
    if (const SystemError error = files.ListFiles(folder, entries))
        RaiseIoError(error);
    std::vector<std::wstring> names;
    for (FileEntry& entry : entries)
        if ((entry.attributes & (kAttributeHidden | kAttributeSystem)) == 0 &&
            MatchesLibraryMask(entry.name))
            names.push_back(std::move(entry.name));
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return LessIgnoringCase(a, b); });
    return names;
}

std::vector<std::wstring> ListLibraries(FileSystem& files, const std::wstring& folder) {
    std::vector<std::wstring> names = ListMaskedFiles(files, folder);
    std::erase_if(names, [](const std::wstring& name) { return !DeviceOfFileName(name).empty(); });
    return names;
}
