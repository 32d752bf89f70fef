#include "scenery/reporting/compare.h"

#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/newscenery.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/format/layers.h"
#include "scenery/reporting/areadiff.h"

namespace {

constexpr size_t kAreasShown = 10;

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

std::wstring DescribeUncertainOrder(const std::vector<KeyedArea>& areas, std::wstring_view name) {
    size_t without = 0, sharing = 0;
    std::unordered_map<std::int64_t, size_t> counts;
    for (const KeyedArea& area : areas) {
        if (area.area.layer)
            ++counts[*area.area.layer];
        else
            ++without;
    }
    for (const auto& [layer, count] : counts)
        if (count > 1)
            sharing += count;
    if (without == 0 && sharing == 0)
        return {};
    std::wstring text = L"Note: " + std::wstring(name) + L" has ";
    if (without > 0)
        text += Counted(without, L"area", L"areas") + L" without a Layer= number";
    if (without > 0 && sharing > 0)
        text += L" and ";
    if (sharing > 0)
        text += Counted(sharing, L"area", L"areas") + L" whose Layer= another area has too";
    return text + L"; FS9's order of them is uncertain ('check' lists them)";
}

std::vector<std::wstring> DiffLibraries(FileSystem& files, const std::wstring& simulatorFolder,
                                        const std::wstring& libraryPath,
                                        const std::wstring& otherPath,
                                        std::vector<std::wstring>* notes) {
    const auto read = [&](const std::wstring& path) {
        std::vector<KeyedArea> areas = ReadLibraryAreas(files, simulatorFolder, path);
        if (LoadsByLayer(path)) {
            if (std::wstring note = DescribeUncertainOrder(areas, FileNameOfPath(path));
                notes && !note.empty())
                notes->push_back(std::move(note));
            SortByLayer(areas);
        }
        return areas;
    };
    const std::vector<KeyedArea> library = read(libraryPath);
    const std::vector<KeyedArea> other = read(otherPath);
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
    status.newSceneryCfg = NewSceneryWaits(files, folder);
    if (status.installed)
        return status;

    std::vector<KeyedArea> areas = ReadAllAreas(files, folder, config);
    status.orderNote = DescribeUncertainOrder(areas, L"scenery.cfg");
    // A copy of scenery.cfg made by hand, whose priority install may change.
    for (const std::wstring& name : libraries)
        if (SameBytes(files, config, JoinPath(folder, name))) {
            status.copy = name;
            std::vector<std::optional<std::int64_t>> layers;
            for (const KeyedArea& area : areas)
                layers.push_back(area.area.layer);
            const std::vector<size_t> order = LayerOrder(layers);
            for (size_t i = 0; i < order.size(); ++i)
                status.copyAreasMoved += order[i] != i;
            return status;
        }
    SortByLayer(areas); // listed in the order FS9 loads them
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
    } else if (status.copy && status.copyAreasMoved > 0) {
        lines.push_back(
            L"scenery.cfg: a copy of " + *status.copy +
            L", whose Layer= values order its areas otherwise than the file does: install refuses "
            L"it, as numbering them in file order would change the priority of " +
            Counted(status.copyAreasMoved, L"area", L"areas") + L"; 'order " + *status.copy +
            L"' puts it in Layer= order, after which install keeps FS9's order (install --force "
            L"numbers them in file order)");
    } else if (status.copy) {
        lines.push_back(L"scenery.cfg: a copy of " + *status.copy +
                        L", whose Layer= values agree with its order: install keeps its priority, "
                        L"numbering them 1, 2, 3");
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
        // The first few, as the guard shows them; diff lists every one.
        size_t shown = 0;
        for (const auto& [sign, areas] :
             {std::pair{L"  + ", &status.added}, std::pair{L"  - ", &status.lacking}})
            for (size_t i = 0; i < areas->size() && shown < kAreasShown; ++i, ++shown)
                lines.push_back(sign + DescribeArea((*areas)[i]));
        const size_t rest = status.added.size() + status.lacking.size() - shown;
        if (rest > 0)
            lines.push_back(L"  and " + std::to_wstring(rest) + L" more ('diff " + *status.closest +
                            L"' lists them all)");
    }
    if (!status.orderNote.empty())
        lines.push_back(status.orderNote);
    lines.push_back(L"scenery.old: " + (status.backup         ? *status.backup
                                        : status.backupExists ? std::wstring(L"no library")
                                                              : std::wstring(L"none")));
    if (status.newSceneryCfg)
        for (std::wstring& line : DescribeWaitingNewScenery())
            lines.push_back(std::move(line));
    return lines;
}
