#include "scenery/reporting/compare.h"

#include <limits>
#include <unordered_set>

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/reporting/areadiff.h"

namespace {

// The first library in `folder` that `configPath` is, as list marks it.
std::optional<std::wstring> InstalledLibrary(FileSystem& files, const std::wstring& folder,
                                             const std::vector<std::wstring>& libraries,
                                             const std::wstring& configPath) {
    for (const std::wstring& name : libraries)
        if (IsInstalledLibrary(files, configPath, JoinPath(folder, name)))
            return name;
    return std::nullopt;
}

// The library with the fewest areas that scenery.cfg adds or lacks; each library is read only
// while it can still beat the best so far.
std::optional<std::wstring> ClosestLibrary(FileSystem& files, const std::wstring& folder,
                                           const std::vector<std::wstring>& libraries,
                                           const std::unordered_set<std::wstring>& config) {
    std::optional<std::wstring> closest;
    size_t best = std::numeric_limits<size_t>::max();
    for (const std::wstring& name : libraries) {
        std::unordered_set<std::wstring> common;
        size_t lacking = 0;
        bool beaten = false;
        try {
            ReadAreas(files, folder, JoinPath(folder, name), [&](const KeyedArea& area) {
                if (config.contains(area.key))
                    common.insert(area.key);
                else if (++lacking >= best)
                    beaten = true;
                return !beaten;
            });
        } catch (const Error&) {
            continue;
        }
        if (common.empty() && lacking == 0)
            continue; // no areas: an empty file, or no text, is no library to be close to
        const size_t differences = lacking + (config.size() - common.size());
        if (!beaten && differences < best) {
            best = differences;
            closest = name;
        }
    }
    return closest;
}

std::wstring Counted(size_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

} // namespace

std::vector<std::wstring> DiffLibraries(FileSystem& files, const std::wstring& simulatorFolder,
                                        const std::wstring& libraryPath,
                                        const std::wstring& otherPath) {
    const std::vector<KeyedArea> library = ReadLibraryAreas(files, simulatorFolder, libraryPath);
    const std::vector<KeyedArea> other = ReadLibraryAreas(files, simulatorFolder, otherPath);
    const auto compared = [](const std::vector<KeyedArea>& areas) {
        std::vector<ComparedArea> result;
        result.reserve(areas.size());
        for (const KeyedArea& area : areas)
            result.push_back({area.key, area.area.active});
        return result;
    };
    std::vector<std::wstring> lines;
    for (const AreaChange& change : CompareAreas(compared(library), compared(other))) {
        switch (change.kind) {
        case AreaChange::Kind::Added:
            lines.push_back(L"+ " + DescribeArea(other[change.other]));
            break;
        case AreaChange::Kind::Removed:
            lines.push_back(L"- " + DescribeArea(library[change.library]));
            break;
        case AreaChange::Kind::TurnedOn:
        case AreaChange::Kind::TurnedOff:
            lines.push_back(
                L"~ " + DescribeArea(other[change.other]) +
                (change.kind == AreaChange::Kind::TurnedOn ? L": turned on" : L": turned off"));
            break;
        case AreaChange::Kind::Moved:
            lines.push_back(L"> " + DescribeArea(other[change.other]) + L": moved from area " +
                            std::to_wstring(change.library + 1) + L" to " +
                            std::to_wstring(change.other + 1));
            break;
        }
    }
    return lines;
}

SceneryStatus ReadSceneryStatus(FileSystem& files, const std::wstring& folder) {
    SceneryStatus status;
    const std::wstring config = SimulatorFiles(folder).Config();
    const std::wstring backup = SimulatorFiles(folder).Backup();
    const std::vector<std::wstring> libraries = ListLibraries(files, folder);
    status.installed = InstalledLibrary(files, folder, libraries, config);
    status.backupExists = IsFile(files, backup);
    if (status.backupExists)
        status.backup = InstalledLibrary(files, folder, libraries, backup);
    status.newSceneryCfg = IsFile(files, SimulatorFiles(folder).NewConfig());
    if (status.installed)
        return status;

    std::vector<KeyedArea> areas = ReadAllAreas(files, folder, config);
    std::unordered_set<std::wstring> keys;
    for (const KeyedArea& area : areas)
        keys.insert(area.key);
    status.closest = ClosestLibrary(files, folder, libraries, keys);
    if (!status.closest)
        return status;
    std::unordered_set<std::wstring> held;
    ReadAreas(files, folder, JoinPath(folder, *status.closest), [&](KeyedArea& area) {
        if (!keys.contains(area.key))
            status.lacking.push_back(area);
        held.insert(area.key);
        return true;
    });
    for (KeyedArea& area : areas)
        if (!held.contains(area.key))
            status.added.push_back(std::move(area));
    return status;
}

std::vector<std::wstring> DescribeStatus(const SceneryStatus& status, const std::wstring& folder) {
    std::vector<std::wstring> lines = {L"Simulator folder: " + folder};
    if (status.installed) {
        lines.push_back(L"scenery.cfg: " + *status.installed);
    } else if (!status.closest) {
        lines.push_back(L"scenery.cfg: no library, and no library is like it");
    } else if (status.added.empty() && status.lacking.empty()) {
        lines.push_back(L"scenery.cfg: no library; closest is " + *status.closest +
                        L", with the same areas ('diff " + *status.closest +
                        L"' shows any moved or turned on or off)");
    } else {
        lines.push_back(L"scenery.cfg: no library; closest is " + *status.closest +
                        L" (scenery.cfg adds " + Counted(status.added.size(), L"area", L"areas") +
                        L", lacks " + std::to_wstring(status.lacking.size()) + L"):");
        for (const KeyedArea& area : status.added)
            lines.push_back(L"  + " + DescribeArea(area));
        for (const KeyedArea& area : status.lacking)
            lines.push_back(L"  - " + DescribeArea(area));
    }
    lines.push_back(L"scenery.old: " + (status.backup         ? *status.backup
                                        : status.backupExists ? std::wstring(L"no library")
                                                              : std::wstring(L"none")));
    if (status.newSceneryCfg)
        lines.push_back(L"NewScenery.cfg stands beside scenery.cfg: FS9 is reported to put it in "
                        L"place at its next start, which would replace the installed library");
    return lines;
}
