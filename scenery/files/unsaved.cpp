#include "scenery/files/unsaved.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/library.h"
#include "scenery/files/simulatorfiles.h"

namespace {

constexpr size_t kAreasShown = 10;

} // namespace

std::vector<KeyedArea> FindUnsavedAreas(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& libraryPath) {
    UnsavedAreas unsaved(files, folder);
    try {
        std::vector<std::wstring> keys;
        if (ReadAreasOfLibrary(files, folder, libraryPath, [&](const KeyedArea& area) {
                keys.push_back(area.key);
                return true;
            }))
            for (const std::wstring& key : keys)
                unsaved.Claim(key);
    } catch (const Error&) {
        // A library that cannot be read keeps no area safe.
    }
    return unsaved.Remaining(libraryPath);
}

UnsavedAreas::UnsavedAreas(FileSystem& files, const std::wstring& folder)
    : files_(files), folder_(folder) {
    const std::wstring config = SimulatorFiles(folder).Config();
    if (!IsFile(files, config))
        return;
    areas_ = ReadAllAreas(files, folder, config);
    SortByLayer(areas_); // listed in the order FS9 loads them
    for (const KeyedArea& area : areas_)
        unclaimed_.insert(area.key);
}

std::vector<KeyedArea> UnsavedAreas::Remaining(const std::wstring& claimedFrom) {
    if (!unclaimed_.empty()) {
        const std::wstring claimed = ResolvePath(folder_, claimedFrom);
        for (const std::wstring& name : ListLibraries(files_, folder_)) {
            const std::wstring library = JoinPath(folder_, name);
            if (SameNameIgnoringCase(library, claimed))
                continue;
            // Claimed for good only once the whole file is known to be a library: a file that
            // install refuses, such as a program renamed, keeps no area safe; nor does one that
            // cannot be read.
            std::vector<std::wstring> claims;
            try {
                if (!ReadAreasOfLibrary(files_, folder_, library, [&](const KeyedArea& area) {
                        if (unclaimed_.erase(area.key) != 0)
                            claims.push_back(area.key);
                        return !unclaimed_.empty();
                    }))
                    unclaimed_.insert(claims.begin(), claims.end());
            } catch (const Error&) {
                unclaimed_.insert(claims.begin(), claims.end());
            }
            if (unclaimed_.empty())
                break;
        }
    }
    std::vector<KeyedArea> remaining = areas_;
    std::erase_if(remaining, [&](const KeyedArea& area) { return !unclaimed_.contains(area.key); });
    return remaining;
}

std::wstring DescribeUnsavedAreas(const std::vector<KeyedArea>& areas) {
    const bool one = areas.size() == 1;
    std::wstring text = L"scenery.cfg holds " + std::to_wstring(areas.size()) +
                        (one ? L" area that no library holds" : L" areas that no library holds") +
                        L"; the switch would leave " + (one ? L"it" : L"them") +
                        L" only in scenery.old:";
    for (size_t i = 0; i < areas.size() && i < kAreasShown; ++i)
        text += L"\n  " + FromAnsi(areas[i].area.header) + L" " + DescribeArea(areas[i]);
    if (areas.size() > kAreasShown)
        text += L"\n  and " + std::to_wstring(areas.size() - kAreasShown) + L" more";
    return text + L"\n'save NAME' keeps the whole scenery.cfg as the library NAME.cbi;"
                  L"\n'add LIBRARY AREA' copies an area into a library;"
                  L"\n--force installs anyway, and scenery.cfg is kept as scenery.old until the "
                  L"next switch, and in the history";
}
