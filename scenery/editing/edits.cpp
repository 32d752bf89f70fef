#include "scenery/editing/edits.h"

#include <algorithm>
#include <functional>

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/editing/picking.h"
#include "scenery/files/installed.h"
#include "scenery/files/libraryfile.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/switching/librarywrite.h"

namespace {

// The files beside the libraries that are no library to edit, and what each is.
struct KeptFile {
    std::wstring_view name;
    const char* what;
};
const KeptFile kKeptFiles[] = {
    {kConfigName, "it is the scenery.cfg that FS9 loads, which install replaces"},
    {kBackupName, "it is the backup of the last switch"},
    {kNewConfigName,
     "it is the NewScenery.cfg that FS9's Scenery Library puts in place at its next start"},
};

// The areas `names` pick, each once, in the order named; raises Error listing every refusal.
std::vector<std::size_t> PickAll(const DocumentAreas& areas, const std::vector<std::wstring>& names,
                                 const std::wstring& fileName) {
    std::vector<std::size_t> picked;
    std::wstring refusals;
    for (const std::wstring& name : names) {
        std::wstring refusal;
        if (const std::optional<std::size_t> area = areas.Pick(name, fileName, refusal)) {
            if (std::find(picked.begin(), picked.end(), *area) == picked.end())
                picked.push_back(*area);
        } else {
            refusals += (refusals.empty() ? L"" : L"\n") + refusal;
        }
    }
    if (!refusals.empty())
        throw Error(ToUtf8(refusals));
    return picked;
}

// Reads the library, lets `plan` judge the names and say what changes, and when anything does,
// applies the change and writes the library. The library is held from the read until its new text
// is in place.
LibraryEdit Edit(FileSystem& files, const std::wstring& simulatorFolder,
                 const std::wstring& libraryPath,
                 const std::function<LibraryEdit(const DocumentAreas&)>& plan,
                 const std::function<void(LibraryDocument&)>& apply, HistoryTime now) {
    CheckEditableLibrary(files, simulatorFolder, libraryPath);
    HeldLibrary library(files, libraryPath);
    LibraryEdit edit = plan(DocumentAreas(library.Document(), simulatorFolder));
    const bool changes = std::any_of(edit.areas.begin(), edit.areas.end(), [](const EditedArea& e) {
        return e.change != AreaChange::AlreadyEnabled && e.change != AreaChange::AlreadyDisabled &&
               e.change != AreaChange::AlreadyThere;
    });
    if (changes) {
        edit.installed =
            IsInstalledLibrary(files, SimulatorFiles(simulatorFolder).Config(), libraryPath);
        apply(library.Document());
        const LibraryWritten written =
            WriteLibraryFile(files, simulatorFolder, libraryPath, LibraryBytes(library.Document()),
                             library.Stamp(), now, {.held = &library.Hold()});
        edit.kept = written.kept;
        edit.keptNumber = written.keptNumber;
    }
    edit.areaCount = library.Document().AreaCount();
    return edit;
}

std::wstring Place(MovePlace place, const std::wstring& other, bool moved) {
    switch (place) {
    case MovePlace::Above:
        return L"above " + other;
    case MovePlace::Below:
        return L"below " + other;
    case MovePlace::Top:
        return moved ? L"to the top" : L"at the top";
    case MovePlace::Bottom:
        return moved ? L"to the bottom" : L"at the bottom";
    }
    return {};
}

} // namespace

void CheckEditableLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                          const std::wstring& path) {
    for (const KeptFile& kept : kKeptFiles)
        if (IsSameFile(files, path, SimulatorFiles(simulatorFolder).File(kept.name)))
            throw Error("Cannot change " + ToUtf8(path) + ": " + kept.what +
                        "; edit a library and install it, or save scenery.cfg as a library "
                        "first ('save NAME')");
}

LibraryEdit EditAreas(FileSystem& files, const std::wstring& simulatorFolder,
                      const std::wstring& libraryPath, AreaEdit edit,
                      const std::vector<std::wstring>& names, HistoryTime now) {
    const std::wstring fileName(FileNameOfPath(libraryPath));
    std::vector<std::size_t> picked;
    return Edit(
        files, simulatorFolder, libraryPath,
        [&](const DocumentAreas& areas) {
            picked = PickAll(areas, names, fileName);
            const LibraryDocument& document = areas.Document();
            if (edit == AreaEdit::Remove && picked.size() == document.AreaCount())
                throw Error("Cannot remove every area of " + ToUtf8(fileName) +
                            ": a library holds at least one");
            LibraryEdit result;
            for (const std::size_t area : picked) {
                const bool active = document.IsActive(area);
                AreaChange change = AreaChange::Removed;
                if (edit == AreaEdit::Enable)
                    change = active ? AreaChange::AlreadyEnabled : AreaChange::Enabled;
                else if (edit == AreaEdit::Disable)
                    change = active ? AreaChange::Disabled : AreaChange::AlreadyDisabled;
                result.areas.push_back({areas.Describe(area), change});
            }
            return result;
        },
        [&](LibraryDocument& document) {
            if (edit != AreaEdit::Remove) {
                for (const std::size_t area : picked)
                    document.SetActive(area, edit == AreaEdit::Enable);
                return;
            }
            // From the last, so that each index still names its area.
            std::sort(picked.rbegin(), picked.rend());
            for (const std::size_t area : picked)
                document.Remove(area);
        },
        now);
}

LibraryEdit MoveArea(FileSystem& files, const std::wstring& simulatorFolder,
                     const std::wstring& libraryPath, const std::wstring& name, MovePlace place,
                     const std::wstring& other, HistoryTime now) {
    const std::wstring fileName(FileNameOfPath(libraryPath));
    std::size_t from = 0, to = 0;
    return Edit(
        files, simulatorFolder, libraryPath,
        [&](const DocumentAreas& areas) {
            const bool nextToOther = place == MovePlace::Above || place == MovePlace::Below;
            std::vector<std::wstring> names{name};
            if (nextToOther)
                names.push_back(other);
            std::wstring refusals;
            std::vector<std::size_t> picked;
            for (const std::wstring& each : names) {
                std::wstring refusal;
                if (const std::optional<std::size_t> area = areas.Pick(each, fileName, refusal))
                    picked.push_back(*area);
                else
                    refusals += (refusals.empty() ? L"" : L"\n") + refusal;
            }
            if (!refusals.empty())
                throw Error(ToUtf8(refusals));
            from = picked[0];
            LibraryEdit result;
            result.place = place;
            const std::size_t count = areas.Document().AreaCount();
            // The file holds the lowest priority first: above another area is right after it.
            switch (place) {
            case MovePlace::Top:
                to = count - 1;
                break;
            case MovePlace::Bottom:
                to = 0;
                break;
            case MovePlace::Above:
            case MovePlace::Below: {
                const std::size_t target = picked[1];
                result.other = areas.Describe(target);
                if (target == from)
                    throw Error(ToUtf8(L"Cannot move " + result.other + L" " +
                                       Place(place, L"itself", true)));
                // Its index once the moved area is out of the way.
                const std::size_t without = target > from ? target - 1 : target;
                to = place == MovePlace::Above ? without + 1 : without;
                break;
            }
            }
            result.areas.push_back({areas.Describe(from),
                                    to == from ? AreaChange::AlreadyThere : AreaChange::Moved,
                                    count - to, count - from});
            return result;
        },
        [&](LibraryDocument& document) { document.Move(from, to); }, now);
}

std::vector<std::wstring> DescribeLibraryEdit(const LibraryEdit& edit,
                                              const std::wstring& libraryName) {
    std::vector<std::wstring> lines;
    for (const EditedArea& each : edit.areas) {
        const std::wstring& area = each.area;
        switch (each.change) {
        case AreaChange::Enabled:
            lines.push_back(L"Enabled " + area + L" in " + libraryName);
            break;
        case AreaChange::Disabled:
            lines.push_back(L"Disabled " + area + L" in " + libraryName);
            break;
        case AreaChange::Removed:
            lines.push_back(L"Removed " + area + L" from " + libraryName);
            break;
        case AreaChange::Moved:
            lines.push_back(
                L"Moved " + area + L" " + Place(edit.place, edit.other, true) + L" in " +
                libraryName + L": priority " + std::to_wstring(each.priority) + L" of " +
                std::to_wstring(edit.areaCount) + L", was " + std::to_wstring(each.oldPriority));
            break;
        case AreaChange::AlreadyEnabled:
            lines.push_back(area + L" is enabled already in " + libraryName);
            break;
        case AreaChange::AlreadyDisabled:
            lines.push_back(area + L" is disabled already in " + libraryName);
            break;
        case AreaChange::AlreadyThere:
            lines.push_back(area + L" is " + Place(edit.place, edit.other, false) + L" in " +
                            libraryName + L" already");
            break;
        }
    }
    if (edit.installed)
        lines.push_back(DescribeInstalledLibraryEdited(libraryName));
    return lines;
}

std::wstring DescribeInstalledLibraryEdited(const std::wstring& libraryName) {
    return libraryName +
           L" is the installed library; installing it again makes FS9 load the change";
}
