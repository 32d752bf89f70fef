#include "scenery/unsaved.h"

#include <unordered_set>

#include "base/error.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/fileops.h"
#include "scenery/library.h"

namespace {

constexpr size_t kAreasShown = 10;

} // namespace

std::vector<KeyedArea> FindUnsavedAreas(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& libraryPath) {
    const std::wstring config = JoinPath(folder, L"scenery.cfg");
    if (!IsFile(files, config))
        return {};
    std::vector<KeyedArea> areas = ReadAllAreas(files, folder, config);
    std::unordered_set<std::wstring> unclaimed;
    for (const KeyedArea& area : areas)
        unclaimed.insert(area.key);

    std::vector<std::wstring> libraries = {libraryPath};
    for (const std::wstring& name : ListLibraries(files, folder))
        libraries.push_back(JoinPath(folder, name));
    for (const std::wstring& library : libraries) {
        if (unclaimed.empty())
            break;
        try {
            ReadAreas(files, folder, library, [&](const KeyedArea& area) {
                unclaimed.erase(area.key);
                return !unclaimed.empty();
            });
        } catch (const Error&) {
            // A library that cannot be read keeps no area safe.
        }
    }
    std::erase_if(areas, [&](const KeyedArea& area) { return !unclaimed.contains(area.key); });
    return areas;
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
