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
        ReadAreas(files, folder, libraryPath, [&](const KeyedArea& area) {
            unsaved.Claim(area.key);
            return true;
        });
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
    for (const KeyedArea& area : areas_)
        unclaimed_.insert(area.key);
}

std::vector<KeyedArea> UnsavedAreas::Remaining(const std::wstring& claimedFrom) {
    if (!unclaimed_.empty()) {
        const std::wstring claimed = ResolvePath(folder_, claimedFrom);
        for (const std::wstring& name : ListLibraries(files_, folder_)) {
            const std::wstring library = JoinPath(folder_, name);
            if (SameTextIgnoringCase(library, claimed))
                continue;
            try {
                ReadAreas(files_, folder_, library, [&](const KeyedArea& area) {
                    unclaimed_.erase(area.key);
                    return !unclaimed_.empty();
                });
            } catch (const Error&) {
                // A library that cannot be read keeps no area safe.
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
                  L"next switch";
}
