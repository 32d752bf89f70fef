#include "ui/editor/editorstate.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/files/unsaved.h"
#include "scenery/format/document.h"
#include "scenery/reporting/check.h"

namespace {

std::wstring Counted(std::size_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

std::wstring Widened(std::string_view text) {
    return FromAnsi(text);
}

// A line end as the text's own lines end: LF in a text that has only LF, else CR LF.
std::string_view LineEndOf(std::string_view text) {
    return text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos
               ? "\n"
               : "\r\n";
}

// An area's section as it can stand anywhere in a file: cut at an end mark, ended by a line end.
std::string StandaloneSection(std::string_view section, std::string_view lineEnd) {
    std::string text(section.substr(0, section.find('\x1a')));
    if (text.empty() || text.back() != '\n')
        text += lineEnd;
    return text;
}

// An area's Layer= value as a number, or no value when it has none that reads as one.
std::optional<long long> LayerOf(std::string_view value) {
    if (value.empty() || value.size() > 15)
        return std::nullopt;
    long long number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool IsAscii(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

// Whether `text` holds `folded` (ASCII letters small), ASCII letters in any case.
template <typename Char>
bool HoldsFolded(std::basic_string_view<Char> text, std::wstring_view folded) {
    if (folded.size() > text.size())
        return false;
    const auto fold = [](Char c) {
        return c >= 'A' && c <= 'Z' ? wchar_t(c - 'A' + 'a') : wchar_t(c);
    };
    const auto found = std::search(text.begin(), text.end(), folded.begin(), folded.end(),
                                   [&](Char c, wchar_t f) { return fold(c) == f; });
    return found != text.end() || folded.empty();
}

// Runs a handler's work, and shows what it raised instead of letting it reach the window.
template <typename Work> bool Guarded(EditorDesktop& desktop, Work work) {
    try {
        work();
        return true;
    } catch (const Error& error) {
        desktop.ShowError(ErrorBoxText(FromUtf8(error.what())));
    } catch (const std::exception& error) {
        desktop.ShowError(ErrorBoxText(FromUtf8(error.what())));
    }
    return false;
}

} // namespace

std::wstring EditorFile::Label() const {
    switch (kind) {
    case EditorFileKind::SceneryCfg:
        return name + L" (live)";
    case EditorFileKind::SceneryOld:
        return name + L" (backup)";
    case EditorFileKind::NewSceneryCfg:
        return name + L" (waiting)";
    case EditorFileKind::Library:
        break;
    }
    return installed ? name + L" (installed)" : name;
}

std::wstring ProblemText(AreaProblemKind kind) {
    switch (kind) {
    case AreaProblemKind::None:
        break;
    case AreaProblemKind::FolderMissing:
        return L"folder missing";
    case AreaProblemKind::NoScenerySubfolder:
        return L"no scenery subfolder";
    case AreaProblemKind::NamedTwice:
        return L"folder named twice";
    case AreaProblemKind::NoLocal:
        return L"no Local= folder";
    case AreaProblemKind::NoLibraryHolds:
        return L"no library holds it";
    }
    return {};
}

std::wstring EditorFooter::Text() const {
    std::wstring text = shown == areas ? Counted(areas, L"area", L"areas")
                                       : std::to_wstring(shown) + L" of " +
                                             Counted(areas, L"area", L"areas") + L" shown";
    text +=
        L", " + std::to_wstring(active) + L" active of FS9's " + std::to_wstring(kMostActiveAreas);
    return text + L", " + Counted(problems, L"problem", L"problems");
}

// Areas' identities as small numbers, with what is known of their folders, for one simulator
// folder: so that problems follow areas through every edit in constant time per area.
struct AreaFacts {
    explicit AreaFacts(const std::wstring& folder) : keys(folder) {}

    std::uint32_t Id(std::string_view local, std::string_view title) {
        return IdOfKey(keys.Of(Widened(local), Widened(title)));
    }
    std::uint32_t IdOfKey(std::wstring key) {
        const auto [found, added] = ids.try_emplace(std::move(key), std::uint32_t(ids.size()));
        if (added) {
            folderProblem.push_back(AreaProblemKind::None);
            noLibraryHolds.push_back(false);
        }
        return found->second;
    }
    // Takes check's findings on the file at `path`; a file check cannot read tells nothing.
    void Check(FileSystem& files, const std::wstring& folder, const std::wstring& path) {
        CheckReport report;
        try {
            report = CheckSceneryLibrary(files, folder, path);
        } catch (const Error&) {
            return;
        }
        for (const AreaProblem& problem : report.problems) {
            AreaProblemKind kind = AreaProblemKind::None;
            switch (problem.kind) {
            case AreaProblem::Kind::FolderMissing:
                kind = AreaProblemKind::FolderMissing;
                break;
            case AreaProblem::Kind::NoScenerySubfolder:
                kind = AreaProblemKind::NoScenerySubfolder;
                break;
            case AreaProblem::Kind::NoLocal:
                kind = AreaProblemKind::NoLocal;
                break;
            case AreaProblem::Kind::SameFolder:
            case AreaProblem::Kind::NoLayer:
            case AreaProblem::Kind::LayerNoNumber:
            case AreaProblem::Kind::SameLayer:
            case AreaProblem::Kind::SameHeader:
                continue; // a matter of the whole file, worked out as it is edited
            }
            folderProblem[IdOfKey(keys.Of(problem.folder, problem.title))] = kind;
        }
    }

    AreaKeys keys;
    std::unordered_map<std::wstring, std::uint32_t> ids;
    std::vector<AreaProblemKind> folderProblem;
    std::vector<bool> noLibraryHolds; // areas of scenery.cfg that no library holds
};

// The simulator folder as the editor last read it.
struct FolderView {
    std::wstring folder;
    std::vector<EditorFile> files;
    std::wstring status;
    std::shared_ptr<AreaFacts> facts;
};

// One change to a library document, kept so that Undo can do the others again.
struct Edit {
    enum class Kind { SetActive, Remove, Move, Append } kind;
    std::size_t area = 0;
    std::size_t to = 0;
    bool active = false;
    std::string section;
    std::uint32_t id = 0; // Append: the identity of the added area
};

// The selected file as the list shows it: its document with the edits, and the rows.
struct FileView {
    EditorFile file;
    std::wstring path;
    FileStamp stamp;
    std::shared_ptr<AreaFacts> facts;
    LibraryDocument original;
    LibraryDocument document;
    std::vector<std::uint32_t> originalIds;
    std::vector<std::uint32_t> ids;       // per area of `document`, in file order
    std::vector<std::vector<Edit>> steps; // since the file was read or saved

    std::vector<AreaProblemKind> problems; // per area of `document`
    std::vector<std::uint32_t> order;      // list position (0 the top) to area
    std::vector<std::uint32_t> positionOf; // area to list position
    std::vector<std::uint32_t> rows;       // row to list position, as filtered
    std::size_t active = 0;
    std::size_t problemCount = 0;

    FileView(EditorFile file, std::wstring path, FileContents contents,
             std::shared_ptr<AreaFacts> facts)
        : file(std::move(file)), path(std::move(path)), stamp(contents.stamp),
          facts(std::move(facts)), original(std::move(contents.bytes), this->path),
          document(original) {
        ids.reserve(document.AreaCount());
        this->facts->ids.reserve(this->facts->ids.size() + document.AreaCount());
        for (std::size_t area = 0; area < document.AreaCount(); ++area)
            ids.push_back(this->facts->Id(document.Local(area), document.Title(area)));
        originalIds = ids;
    }

    bool Editable() const { return file.kind == EditorFileKind::Library; }

    void Apply(const Edit& edit) {
        switch (edit.kind) {
        case Edit::Kind::SetActive:
            document.SetActive(edit.area, edit.active);
            break;
        case Edit::Kind::Remove:
            document.Remove(edit.area);
            ids.erase(ids.begin() + std::ptrdiff_t(edit.area));
            break;
        case Edit::Kind::Move: {
            document.Move(edit.area, edit.to);
            const std::uint32_t id = ids[edit.area];
            ids.erase(ids.begin() + std::ptrdiff_t(edit.area));
            ids.insert(ids.begin() + std::ptrdiff_t(edit.to), id);
            break;
        }
        case Edit::Kind::Append:
            document.Append(edit.section);
            ids.push_back(edit.id);
            break;
        }
    }

    // The document as read with the kept steps done again.
    void Replay() {
        document = original;
        ids = originalIds;
        for (const std::vector<Edit>& step : steps)
            for (const Edit& edit : step)
                Apply(edit);
    }

    // Does `step` as one undoable step; if any part fails, none of it stays.
    void Do(std::vector<Edit> step) {
        if (step.empty())
            return;
        try {
            for (const Edit& edit : step)
                Apply(edit);
        } catch (...) {
            Replay();
            throw;
        }
        steps.push_back(std::move(step));
    }

    // Works out the list order, the problems and the counts after an edit.
    void Arrange(const std::wstring& filter) {
        const std::size_t count = document.AreaCount();
        order.resize(count);
        if (Editable()) {
            // A library's priority is its file order: the last section is the top.
            for (std::size_t position = 0; position < count; ++position)
                order[position] = std::uint32_t(count - 1 - position);
        } else {
            // scenery.cfg and its kin load by Layer=; an area without one by its place.
            std::vector<long long> layers(count);
            for (std::size_t area = 0; area < count; ++area)
                layers[area] = LayerOf(document.Value(document.Areas()[area].layer))
                                   .value_or(static_cast<long long>(area + 1));
            std::vector<std::uint32_t> byLayer(count);
            std::iota(byLayer.begin(), byLayer.end(), 0u);
            std::stable_sort(byLayer.begin(), byLayer.end(), [&](std::uint32_t a, std::uint32_t b) {
                return layers[a] < layers[b];
            });
            std::reverse_copy(byLayer.begin(), byLayer.end(), order.begin());
        }
        positionOf.resize(count);
        for (std::size_t position = 0; position < count; ++position)
            positionOf[order[position]] = std::uint32_t(position);

        // An area named again after an earlier one in the file is named twice, as check says.
        std::vector<bool> seen(facts->ids.size());
        problems.assign(count, AreaProblemKind::None);
        active = problemCount = 0;
        for (std::size_t area = 0; area < count; ++area) {
            const std::uint32_t id = ids[area];
            AreaProblemKind problem = facts->folderProblem[id];
            if (file.kind == EditorFileKind::SceneryCfg && facts->noLibraryHolds[id])
                problem = AreaProblemKind::NoLibraryHolds;
            else if (problem == AreaProblemKind::None && seen[id])
                problem = AreaProblemKind::NamedTwice;
            seen[id] = true;
            problems[area] = problem;
            problemCount += problem != AreaProblemKind::None;
            active += document.IsActive(area);
        }
        Filter(filter);
    }

    void Filter(const std::wstring& filter) {
        rows.clear();
        std::wstring folded = filter;
        for (wchar_t& c : folded)
            c = FoldCase(c);
        const bool ascii = IsAscii(folded);
        for (std::size_t position = 0; position < order.size(); ++position) {
            const std::size_t area = order[position];
            const auto holds = [&](std::string_view text) {
                return ascii ? HoldsFolded(text, folded)
                             : HoldsFolded(std::wstring_view(Widened(text)), folded);
            };
            if (folded.empty() || holds(document.Title(area)) || holds(document.Local(area)))
                rows.push_back(std::uint32_t(position));
        }
    }

    std::size_t AreaOfRow(std::size_t row) const { return order[rows[row]]; }

    // The row that shows `area`, or no value when the filter hides it.
    std::optional<std::size_t> RowOfArea(std::size_t area) const {
        const auto found = std::lower_bound(rows.begin(), rows.end(), positionOf[area]);
        if (found == rows.end() || *found != positionOf[area])
            return std::nullopt;
        return std::size_t(found - rows.begin());
    }
};

class EditorState::Impl {
public:
    Impl(EditorDesktop& desktop, EditorOperations operations, FileSystem& files)
        : desktop(desktop), operations(std::move(operations)), files(files) {}

    // The folder's files and status, read whole before anything the window shows changes.
    FolderView ReadFolder(const std::wstring& folder) const {
        FolderView view;
        view.folder = folder;
        view.facts = std::make_shared<AreaFacts>(folder);
        if (folder.empty()) {
            view.status = L"No simulator folder: choose FS9's folder with Browse";
            return view;
        }
        std::vector<std::wstring> libraries;
        NamingFile("Cannot list the folder " + ToUtf8(folder),
                   [&] { libraries = ListLibraries(files, folder); });
        const SimulatorFiles names(folder);
        const std::wstring config = names.Config();
        const bool hasConfig = IsFile(files, config);
        if (hasConfig)
            view.files.push_back({EditorFileKind::SceneryCfg, std::wstring(kConfigName), false});
        std::optional<std::wstring> installed;
        for (const std::wstring& name : libraries) {
            const bool isInstalled =
                hasConfig && !installed && IsInstalledLibrary(files, config, names.File(name));
            if (isInstalled)
                installed = name;
            view.files.push_back({EditorFileKind::Library, name, isInstalled});
        }
        if (IsFile(files, names.Backup()))
            view.files.push_back({EditorFileKind::SceneryOld, std::wstring(kBackupName), false});
        const bool waiting = IsFile(files, names.NewConfig());
        if (waiting)
            view.files.push_back(
                {EditorFileKind::NewSceneryCfg, std::wstring(kNewConfigName), false});

        if (!hasConfig) {
            view.status = folder + L" holds no scenery.cfg: Wrong FS Folder";
        } else if (installed) {
            view.status = L"scenery.cfg is " + *installed;
        } else {
            std::vector<KeyedArea> unsaved;
            NamingFile("Cannot check which areas of " + ToUtf8(config) + " the libraries hold",
                       [&] { unsaved = FindUnsavedAreas(files, folder, {}); });
            for (const KeyedArea& area : unsaved)
                view.facts->noLibraryHolds[view.facts->IdOfKey(area.key)] = true;
            view.status = unsaved.empty()
                              ? L"scenery.cfg is no library, but every area it holds is in one"
                              : L"scenery.cfg is no library: " +
                                    Counted(unsaved.size(), L"area", L"areas") +
                                    L" in it no library holds";
        }
        if (waiting)
            view.status += L". NewScenery.cfg waits: FS9 is reported to put it in place at its "
                           L"next start";
        return view;
    }

    // The file `index` of `view`, read and arranged.
    std::unique_ptr<FileView> ReadFile(const FolderView& view, std::size_t index) const {
        const EditorFile& file = view.files[index];
        const std::wstring path = SimulatorFiles(view.folder).File(file.name);
        auto shown = std::make_unique<FileView>(file, path, operations.readFile(path), view.facts);
        view.facts->Check(files, view.folder, path);
        shown->Arrange(filter);
        return shown;
    }

    // Shows `view` with its file `index` (or the first, or none), all or nothing.
    void Show(FolderView view, std::optional<std::size_t> index) {
        std::unique_ptr<FileView> shown;
        if (index && *index < view.files.size())
            shown = ReadFile(view, *index);
        else
            index.reset();
        folderView = std::move(view);
        fileView = std::move(shown);
        selected = index;
        ++filesRevision;
    }

    std::optional<std::size_t> IndexOf(const FolderView& view, const std::wstring& name) const {
        for (std::size_t index = 0; index < view.files.size(); ++index)
            if (SameTextIgnoringCase(view.files[index].name, name))
                return index;
        return std::nullopt;
    }

    // Reads the folder again and shows the same file, or the first when it is gone.
    void Reread() {
        FolderView view = ReadFolder(folderView.folder);
        std::optional<std::size_t> index;
        if (fileView)
            index = IndexOf(view, fileView->file.name);
        if (!index && !view.files.empty())
            index = 0;
        Show(std::move(view), index);
    }

    bool Modified() const { return fileView && !fileView->steps.empty(); }

    // Before the edits could be lost: Save, Don't Save (which drops them) or Cancel. True to go
    // on.
    bool SettleEdits() {
        if (!Modified())
            return true;
        switch (desktop.AskUnsavedEdits(L"Save the changes to " + fileView->file.name + L"?")) {
        case UnsavedEditsAnswer::Save:
            return SaveNow();
        case UnsavedEditsAnswer::DontSave:
            fileView->steps.clear();
            fileView->Replay();
            fileView->Arrange(filter);
            return true;
        case UnsavedEditsAnswer::Cancel:
            break;
        }
        return false;
    }

    // Writes the library; when it changed on disk, offers to read it again. True once saved.
    bool SaveNow() {
        FileView& shown = *fileView;
        const std::wstring name = shown.file.name;
        const std::optional<FileStamp> written =
            operations.writeFile(shown.path, shown.document.Text(), shown.stamp);
        if (!written) {
            if (desktop.AskReload(name + L" changed on disk since it was read, so it was not "
                                         L"saved. Read it again? Your changes are then lost.")) {
                Reread();
                notice = L"Read " + name + L" again";
            }
            return false;
        }
        shown.stamp = *written;
        shown.original = shown.document;
        shown.originalIds = shown.ids;
        shown.steps.clear();
        const bool wasInstalled = shown.file.installed;
        Reread();
        notice = L"Saved " + name;
        if (wasInstalled)
            notice += L". It was the installed library: install it again for FS9 to load the "
                      L"change";
        return true;
    }

    void Change(std::vector<Edit> step) {
        fileView->Do(std::move(step));
        fileView->Arrange(filter);
        notice.clear();
    }

    // The areas of `rows`, in list order, without repeats or rows that do not exist.
    std::vector<std::size_t> AreasOfRows(const std::vector<std::size_t>& rows) const {
        std::vector<std::size_t> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::vector<std::size_t> areas;
        for (const std::size_t row : sorted)
            if (row < fileView->rows.size())
                areas.push_back(fileView->AreaOfRow(row));
        return areas;
    }

    enum class Direction { Up, Down, Drop };

    // Moves the areas of `rows`: each one row up or down past the next shown row that does not
    // move, or all above the row `beforeRow` (past the last row: to the bottom). Returns the rows
    // where they stand afterwards, or `rows` when nothing moved.
    std::vector<std::size_t> Move(const std::vector<std::size_t>& rows, Direction direction,
                                  std::size_t beforeRow) {
        std::vector<std::size_t> result = rows;
        Guarded(desktop, [&] {
            if (!fileView || !fileView->Editable())
                return;
            const std::vector<std::size_t> moving = AreasOfRows(rows);
            if (moving.empty())
                return;
            const FileView& view = *fileView;
            const std::unordered_set<std::size_t> isMoving(moving.begin(), moving.end());
            std::vector<std::size_t> wanted = ListOrder();
            if (direction == Direction::Drop) {
                // Above the first row from `beforeRow` on that does not move, else at the bottom.
                std::optional<std::size_t> anchor;
                for (std::size_t row = beforeRow; row < view.rows.size() && !anchor; ++row)
                    if (!isMoving.contains(view.AreaOfRow(row)))
                        anchor = view.AreaOfRow(row);
                std::erase_if(wanted, [&](std::size_t area) { return isMoving.contains(area); });
                const auto at =
                    anchor ? std::find(wanted.begin(), wanted.end(), *anchor) : wanted.end();
                wanted.insert(at, moving.begin(), moving.end());
            } else {
                // The shown rows as areas, swapped as the moving ones pass their neighbours; an
                // area the filter hides stays where it is.
                std::vector<std::size_t> shown;
                for (std::size_t row = 0; row < view.rows.size(); ++row)
                    shown.push_back(view.AreaOfRow(row));
                const bool up = direction == Direction::Up;
                const std::size_t count = shown.size();
                for (std::size_t step = 0; step < count; ++step) {
                    const std::size_t row = up ? step : count - 1 - step;
                    if (!isMoving.contains(shown[row]) || (up && row == 0) ||
                        (!up && row + 1 >= count))
                        continue;
                    const std::size_t next = up ? row - 1 : row + 1;
                    if (isMoving.contains(shown[next]))
                        continue;
                    wanted.erase(std::find(wanted.begin(), wanted.end(), shown[row]));
                    const auto anchor = std::find(wanted.begin(), wanted.end(), shown[next]);
                    wanted.insert(up ? anchor : anchor + 1, shown[row]);
                    std::swap(shown[row], shown[next]);
                }
            }
            result = Rearrange(moving, wanted);
        });
        return result;
    }

    // Rearranges the file so that the list reads `wanted` (areas, top first); returns the rows
    // where the areas of `requested` stand afterwards.
    std::vector<std::size_t> Rearrange(const std::vector<std::size_t>& requested,
                                       const std::vector<std::size_t>& wanted) {
        const std::size_t count = wanted.size();
        std::vector<std::size_t> newIndex(count);
        for (std::size_t index = 0; index < count; ++index)
            newIndex[wanted[count - 1 - index]] = index;
        const std::vector<bool> moving = AreasToMove(newIndex);
        // `current` holds the areas as they were numbered before the move, in file order.
        std::vector<std::size_t> current(count);
        std::iota(current.begin(), current.end(), std::size_t(0));
        std::vector<Edit> step;
        const auto move = [&](std::size_t area, std::size_t to) {
            const auto from =
                std::size_t(std::find(current.begin(), current.end(), area) - current.begin());
            if (from == to)
                return;
            step.push_back({Edit::Kind::Move, from, to, false, {}, 0});
            current.erase(current.begin() + std::ptrdiff_t(from));
            current.insert(current.begin() + std::ptrdiff_t(to), area);
        };
        // First every moving area to the end, then each to its place from the bottom up: the
        // others are then always where the wanted order has them.
        for (std::size_t area = 0; area < count; ++area)
            if (moving[area])
                move(area, count - 1);
        for (std::size_t index = 0; index < count; ++index)
            if (moving[wanted[count - 1 - index]])
                move(wanted[count - 1 - index], index);
        Change(std::move(step));
        std::vector<std::size_t> rows;
        for (const std::size_t area : requested)
            if (const std::optional<std::size_t> row = fileView->RowOfArea(newIndex[area]))
                rows.push_back(*row);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The areas that must move for each area to get its new index: all but the longest run that
    // already stands in the new order, so that as few sections as possible move.
    static std::vector<bool> AreasToMove(const std::vector<std::size_t>& newIndex) {
        const std::size_t count = newIndex.size();
        std::vector<std::size_t> ends; // ends[k]: the area ending the best run of length k + 1
        std::vector<std::size_t> previous(count, SIZE_MAX);
        for (std::size_t area = 0; area < count; ++area) {
            const auto at = std::lower_bound(
                ends.begin(), ends.end(), newIndex[area],
                [&](std::size_t end, std::size_t index) { return newIndex[end] < index; });
            if (at != ends.begin())
                previous[area] = *(at - 1);
            if (at == ends.end())
                ends.push_back(area);
            else
                *at = area;
        }
        std::vector<bool> moving(count, true);
        for (std::size_t area = ends.empty() ? SIZE_MAX : ends.back(); area != SIZE_MAX;
             area = previous[area])
            moving[area] = false;
        return moving;
    }

    // The whole list, top first, as areas.
    std::vector<std::size_t> ListOrder() const {
        return std::vector<std::size_t>(fileView->order.begin(), fileView->order.end());
    }

    // The sections of `areas` of the shown file, ready to be added to a library.
    std::vector<Edit> Appends(const FileView& source, const std::vector<std::size_t>& areas,
                              const FileView& library) const {
        // Added from the lowest in the list up, so that they keep their order at the top.
        std::vector<std::size_t> bottomUp = areas;
        std::sort(bottomUp.begin(), bottomUp.end(), [&](std::size_t a, std::size_t b) {
            return source.positionOf[a] > source.positionOf[b];
        });
        const std::string_view lineEnd = LineEndOf(library.document.Text());
        std::vector<Edit> step;
        for (const std::size_t area : bottomUp)
            step.push_back({Edit::Kind::Append, 0, 0, false,
                            StandaloneSection(source.document.Section(area), lineEnd),
                            source.ids[area]});
        return step;
    }

    // The areas of `source` whose identity `library` lacks.
    static std::vector<std::size_t> Lacking(const FileView& source, const FileView& library,
                                            const std::vector<std::size_t>& areas) {
        const std::unordered_set<std::uint32_t> held(library.ids.begin(), library.ids.end());
        std::vector<std::size_t> lacking;
        for (const std::size_t area : areas)
            if (!held.contains(source.ids[area]))
                lacking.push_back(area);
        return lacking;
    }

    // Asks for a new library's name and where it goes; no value when the player gives up.
    std::optional<std::pair<std::wstring, FileStamp>>
    AskNewLibrary(const std::wstring& suggestion) {
        const std::optional<std::wstring> name = desktop.AskLibraryName(suggestion);
        if (!name)
            return std::nullopt;
        const std::wstring path = SimulatorFiles(folderView.folder).File(LibraryFileName(*name));
        const FileStamp stamp = operations.stampFile(path);
        if (stamp.exists &&
            !desktop.AskReplace(std::wstring(FileNameOfPath(path)) + L" exists. Replace it?"))
            return std::nullopt;
        return std::pair{path, stamp};
    }

    void Install() {
        if (!fileView || !fileView->Editable() || !SettleEdits())
            return;
        const std::wstring library = fileView->file.name;
        const std::wstring path = fileView->path;
        const std::wstring& folder = folderView.folder;
        std::vector<KeyedArea> unsaved;
        NamingFile("Cannot check which areas of " + ToUtf8(SimulatorFiles(folder).Config()) +
                       " the libraries hold",
                   [&] { unsaved = FindUnsavedAreas(files, folder, path); });
        bool drop = false;
        if (!unsaved.empty()) {
            std::vector<std::wstring> lines;
            for (const KeyedArea& area : unsaved)
                lines.push_back(DescribeArea(area));
            const std::wstring text = L"scenery.cfg holds " +
                                      Counted(unsaved.size(), L"area that no library holds",
                                              L"areas that no library holds") +
                                      L". Installing " + library + L" would take " +
                                      (lines.size() == 1 ? L"it" : L"them") +
                                      L" out of scenery.cfg.";
            switch (desktop.AskGuard(text, lines)) {
            case GuardAnswer::AddToLibrary:
                if (!AddUnsaved(unsaved))
                    return;
                break;
            case GuardAnswer::SaveAsNewLibrary: {
                const auto target = AskNewLibrary(L"Saved scenery");
                if (!target)
                    return;
                if (operations.saveSceneryAsLibrary(folder, target->first, target->second.exists) !=
                    SaveOutcome::Saved)
                    throw Error("Cannot save scenery.cfg as " + ToUtf8(target->first));
                break;
            }
            case GuardAnswer::InstallAnyway:
                drop = true;
                break;
            case GuardAnswer::Cancel:
                return;
            }
        }
        const InstallOutcome outcome = operations.install(folder, path, drop);
        std::wstring done;
        switch (outcome) {
        case InstallOutcome::TargetMissing:
            throw Error("Wrong FS Folder.");
        case InstallOutcome::AlreadyInstalled:
            done = library + L" is installed already; nothing changed";
            break;
        case InstallOutcome::Installed:
            done = L"Installed " + library + L" as scenery.cfg, original file saved as scenery.old";
            break;
        }
        Reread();
        notice = done;
    }

    // The guard's first answer: adds scenery.cfg's areas that no library holds to the shown
    // library and saves it. False, with the library as it was, when that does not get done.
    bool AddUnsaved(const std::vector<KeyedArea>& unsaved) {
        const std::optional<std::size_t> config = IndexOf(folderView, std::wstring(kConfigName));
        if (!config)
            return false;
        const std::unique_ptr<FileView> source = ReadFile(folderView, *config);
        std::unordered_set<std::uint32_t> wanted;
        for (const KeyedArea& area : unsaved)
            wanted.insert(folderView.facts->IdOfKey(area.key));
        std::vector<std::size_t> areas;
        for (std::size_t area = 0; area < source->ids.size(); ++area)
            if (wanted.contains(source->ids[area]))
                areas.push_back(area);
        const std::size_t before = fileView->steps.size() + 1;
        Change(Appends(*source, Lacking(*source, *fileView, areas), *fileView));
        bool saved = false;
        try {
            saved = SaveNow();
        } catch (...) {
            UndoAdded(before);
            throw;
        }
        if (!saved && fileView && fileView->steps.size() == before)
            UndoAdded(before);
        return saved;
    }

    // Takes back the step that made `steps` steps, when it is still the last.
    void UndoAdded(std::size_t steps) {
        if (!fileView || fileView->steps.size() != steps)
            return;
        fileView->steps.pop_back();
        fileView->Replay();
        fileView->Arrange(filter);
    }

    PickerList ListForPicker(const std::vector<std::wstring>& sources, std::size_t source) {
        PickerList list;
        try {
            const std::optional<std::size_t> index = IndexOf(folderView, sources.at(source));
            if (!index)
                throw Error("Cannot find " + ToUtf8(sources[source]));
            pickerSource = ReadFile(folderView, *index);
            std::vector<std::size_t> all = ListOrderOf(*pickerSource);
            pickerAreas = Lacking(*pickerSource, *fileView, all);
            // The areas only scenery.cfg holds come first: they are the ones that could be lost.
            const bool config = pickerSource->file.kind == EditorFileKind::SceneryCfg;
            std::stable_partition(pickerAreas.begin(), pickerAreas.end(), [&](std::size_t area) {
                return config && folderView.facts->noLibraryHolds[pickerSource->ids[area]];
            });
            for (const std::size_t area : pickerAreas)
                list.areas.push_back(
                    {Widened(pickerSource->document.Title(area)),
                     Widened(pickerSource->document.Local(area)),
                     config && folderView.facts->noLibraryHolds[pickerSource->ids[area]]});
        } catch (const std::exception& error) {
            pickerSource.reset();
            pickerAreas.clear();
            list.areas.clear();
            list.error = ErrorBoxText(FromUtf8(error.what()));
        }
        return list;
    }

    static std::vector<std::size_t> ListOrderOf(const FileView& view) {
        return std::vector<std::size_t>(view.order.begin(), view.order.end());
    }

    void AddAreas() {
        if (!fileView || !fileView->Editable())
            return;
        AreaPickerRequest request;
        request.library = fileView->file.name;
        for (const EditorFile& file : folderView.files)
            if (file.kind == EditorFileKind::SceneryCfg ||
                (file.kind == EditorFileKind::Library &&
                 !SameTextIgnoringCase(file.name, fileView->file.name)))
                request.sources.push_back(file.name);
        request.list = [this, sources = request.sources](std::size_t source) {
            return ListForPicker(sources, source);
        };
        const std::optional<AreaPickerChoice> choice = desktop.PickAreas(request);
        if (!choice || choice->areas.empty())
            return;
        // The list the player chose from is the one read last for this source.
        if (!pickerSource || pickerSource->file.name != request.sources.at(choice->source))
            ListForPicker(request.sources, choice->source);
        if (!pickerSource)
            return;
        std::vector<std::size_t> areas;
        for (const std::size_t index : choice->areas)
            if (index < pickerAreas.size())
                areas.push_back(pickerAreas[index]);
        const std::size_t added = areas.size();
        Change(Appends(*pickerSource, areas, *fileView));
        notice =
            L"Added " + Counted(added, L"area", L"areas") + L" from " + pickerSource->file.name;
        pickerSource.reset();
        pickerAreas.clear();
    }

    void SaveAsLibrary(const std::vector<std::size_t>& rows) {
        if (!fileView || fileView->Editable())
            return;
        std::vector<std::size_t> areas = rows.empty() ? ListOrder() : AreasOfRows(rows);
        if (areas.empty())
            return;
        const auto target = AskNewLibrary(L"");
        if (!target)
            return;
        // The file order of a library is its priority: the lowest first.
        std::sort(areas.begin(), areas.end(), [&](std::size_t a, std::size_t b) {
            return fileView->positionOf[a] > fileView->positionOf[b];
        });
        const std::string_view lineEnd = LineEndOf(fileView->document.Text());
        std::string text(fileView->document.Head());
        for (const std::size_t area : areas)
            text += StandaloneSection(fileView->document.Section(area), lineEnd);
        const std::wstring name(FileNameOfPath(target->first));
        LibraryDocument check(text, name); // refuses what would be no library
        if (!operations.writeFile(target->first, text, target->second))
            throw Error("Cannot save " + ToUtf8(target->first) +
                        ": another program changed it meanwhile");
        Reread();
        notice = L"Saved " + Counted(areas.size(), L"area", L"areas") + L" as " + name;
    }

    void AddToLibrary(const std::vector<std::size_t>& rows) {
        if (!fileView || fileView->Editable())
            return;
        std::vector<std::size_t> areas = rows.empty() ? ListOrder() : AreasOfRows(rows);
        std::vector<std::wstring> libraries;
        std::vector<std::size_t> indices;
        for (std::size_t index = 0; index < folderView.files.size(); ++index)
            if (folderView.files[index].kind == EditorFileKind::Library) {
                libraries.push_back(folderView.files[index].name);
                indices.push_back(index);
            }
        if (areas.empty() || libraries.empty())
            return;
        const std::optional<std::size_t> picked = desktop.PickLibrary(libraries);
        if (!picked || *picked >= indices.size())
            return;
        std::unique_ptr<FileView> library = ReadFile(folderView, indices[*picked]);
        const std::vector<std::size_t> lacking = Lacking(*fileView, *library, areas);
        library->Do(Appends(*fileView, lacking, *library));
        library->Arrange(filter);
        fileView = std::move(library);
        selected = indices[*picked];
        notice = L"Added " + Counted(lacking.size(), L"area", L"areas") + L" to " +
                 fileView->file.name + L", not saved yet";
        if (lacking.size() < areas.size())
            notice += L"; " + Counted(areas.size() - lacking.size(), L"area was", L"areas were") +
                      L" in it already";
    }

    void ShowHistory() {
        const std::vector<EditorHistoryEntry> entries = operations.listHistory(folderView.folder);
        const std::optional<std::size_t> entry = desktop.PickHistoryEntry(entries);
        // The folder is read again afterwards, which would drop the edits.
        if (!entry || *entry >= entries.size() || !SettleEdits())
            return;
        operations.restoreHistory(folderView.folder, *entry);
        Reread();
        notice = L"Restored the scenery.cfg of " + entries[*entry].time + L" (" +
                 entries[*entry].what + L")";
    }

    EditorDesktop& desktop;
    EditorOperations operations;
    FileSystem& files;

    FolderView folderView;
    std::unique_ptr<FileView> fileView;
    std::optional<std::size_t> selected;
    unsigned filesRevision = 0;
    std::wstring notice;
    std::wstring filter;

    // What the add picker listed last.
    std::unique_ptr<FileView> pickerSource;
    std::vector<std::size_t> pickerAreas;
};

EditorState::EditorState(EditorDesktop& desktop, EditorOperations operations, FileSystem& files)
    : impl_(std::make_unique<Impl>(desktop, std::move(operations), files)) {}

EditorState::~EditorState() = default;

void EditorState::Open(const std::wstring& folderArgument) {
    Guarded(impl_->desktop, [&] {
        const std::wstring folder = folderArgument.empty()
                                        ? impl_->operations.locateSimulatorFolder()
                                        : FullPath(impl_->files, folderArgument);
        FolderView view = impl_->ReadFolder(folder);
        // The folder shows even when its first file cannot: that file's error says why.
        std::optional<std::size_t> first;
        if (!view.files.empty())
            first = 0;
        FolderView copy = view;
        if (!Guarded(impl_->desktop, [&] { impl_->Show(std::move(copy), first); }))
            impl_->Show(std::move(view), std::nullopt);
    });
}

void EditorState::Browse() {
    Guarded(impl_->desktop, [&] {
        const std::optional<std::wstring> chosen =
            impl_->desktop.SelectDirectory(impl_->folderView.folder);
        if (chosen)
            ChangeFolder(*chosen);
    });
}

void EditorState::ChangeFolder(const std::wstring& folder) {
    Guarded(impl_->desktop, [&] {
        if (!impl_->SettleEdits())
            return;
        FolderView view = impl_->ReadFolder(FullPath(impl_->files, folder));
        std::optional<std::size_t> first;
        if (!view.files.empty())
            first = 0;
        impl_->Show(std::move(view), first);
        impl_->notice.clear();
    });
}

void EditorState::Refresh() {
    Guarded(impl_->desktop, [&] {
        if (!impl_->SettleEdits())
            return;
        impl_->Reread();
        impl_->notice.clear();
    });
}

void EditorState::SelectFile(std::size_t index) {
    Guarded(impl_->desktop, [&] {
        if (index >= impl_->folderView.files.size() || impl_->selected == index)
            return;
        // Saving reads the folder again, so the file is found again by its name.
        const std::wstring name = impl_->folderView.files[index].name;
        if (!impl_->SettleEdits())
            return;
        const std::optional<std::size_t> found = impl_->IndexOf(impl_->folderView, name);
        if (!found)
            return;
        std::unique_ptr<FileView> shown = impl_->ReadFile(impl_->folderView, *found);
        impl_->fileView = std::move(shown);
        impl_->selected = found;
        impl_->notice.clear();
    });
}

void EditorState::SetFilter(const std::wstring& text) {
    Guarded(impl_->desktop, [&] {
        impl_->filter = text;
        if (impl_->fileView)
            impl_->fileView->Filter(text);
    });
}

void EditorState::ToggleActive(const std::vector<std::size_t>& rows) {
    Guarded(impl_->desktop, [&] {
        if (!Editable())
            return;
        const std::vector<std::size_t> areas = impl_->AreasOfRows(rows);
        const LibraryDocument& document = impl_->fileView->document;
        const bool allActive = std::all_of(
            areas.begin(), areas.end(), [&](std::size_t area) { return document.IsActive(area); });
        std::vector<Edit> step;
        for (const std::size_t area : areas)
            if (document.IsActive(area) == allActive)
                step.push_back({Edit::Kind::SetActive, area, 0, !allActive, {}, 0});
        impl_->Change(std::move(step));
    });
}

std::vector<std::size_t> EditorState::MoveUp(const std::vector<std::size_t>& rows) {
    return impl_->Move(rows, Impl::Direction::Up, 0);
}

std::vector<std::size_t> EditorState::MoveDown(const std::vector<std::size_t>& rows) {
    return impl_->Move(rows, Impl::Direction::Down, 0);
}

std::vector<std::size_t> EditorState::MoveTo(const std::vector<std::size_t>& rows,
                                             std::size_t beforeRow) {
    return impl_->Move(rows, Impl::Direction::Drop, beforeRow);
}

void EditorState::Remove(const std::vector<std::size_t>& rows) {
    Guarded(impl_->desktop, [&] {
        if (!Editable())
            return;
        std::vector<std::size_t> areas = impl_->AreasOfRows(rows);
        // From the end of the file back, so that each index still names its area.
        std::sort(areas.rbegin(), areas.rend());
        std::vector<Edit> step;
        for (const std::size_t area : areas)
            step.push_back({Edit::Kind::Remove, area, 0, false, {}, 0});
        impl_->Change(std::move(step));
    });
}

void EditorState::AddAreas() {
    Guarded(impl_->desktop, [&] { impl_->AddAreas(); });
}

void EditorState::Undo() {
    Guarded(impl_->desktop, [&] {
        if (!CanUndo())
            return;
        FileView& view = *impl_->fileView;
        std::vector<Edit> last = std::move(view.steps.back());
        view.steps.pop_back();
        try {
            view.Replay();
        } catch (...) {
            view.steps.push_back(std::move(last));
            view.Replay();
            throw;
        }
        view.Arrange(impl_->filter);
        impl_->notice.clear();
    });
}

bool EditorState::Save() {
    bool saved = false;
    Guarded(impl_->desktop, [&] { saved = !impl_->Modified() || impl_->SaveNow(); });
    return saved;
}

void EditorState::SaveAsLibrary(const std::vector<std::size_t>& rows) {
    Guarded(impl_->desktop, [&] { impl_->SaveAsLibrary(rows); });
}

void EditorState::AddToLibrary(const std::vector<std::size_t>& rows) {
    Guarded(impl_->desktop, [&] { impl_->AddToLibrary(rows); });
}

void EditorState::Install() {
    Guarded(impl_->desktop, [&] { impl_->Install(); });
}

void EditorState::ShowHistory() {
    Guarded(impl_->desktop, [&] { impl_->ShowHistory(); });
}

bool EditorState::CloseQuery() {
    bool close = false;
    if (!Guarded(impl_->desktop, [&] { close = impl_->SettleEdits(); }))
        return false;
    return close;
}

const std::wstring& EditorState::Folder() const {
    return impl_->folderView.folder;
}

const std::vector<EditorFile>& EditorState::Files() const {
    return impl_->folderView.files;
}

unsigned EditorState::FilesRevision() const {
    return impl_->filesRevision;
}

std::optional<std::size_t> EditorState::SelectedFile() const {
    return impl_->selected;
}

const std::wstring& EditorState::Status() const {
    return impl_->folderView.status;
}

const std::wstring& EditorState::Notice() const {
    return impl_->notice;
}

bool EditorState::Editable() const {
    return impl_->fileView && impl_->fileView->Editable();
}

bool EditorState::Modified() const {
    return impl_->Modified();
}

bool EditorState::CanUndo() const {
    return impl_->fileView && !impl_->fileView->steps.empty();
}

bool EditorState::CanInstall() const {
    return Editable();
}

std::size_t EditorState::RowCount() const {
    return impl_->fileView ? impl_->fileView->rows.size() : 0;
}

AreaRow EditorState::Row(std::size_t row) const {
    const FileView* view = impl_->fileView.get();
    if (!view || row >= view->rows.size())
        return {};
    const std::size_t area = view->AreaOfRow(row);
    return {view->document.IsActive(area), std::size_t(view->rows[row]) + 1,
            Widened(view->document.Title(area)), Widened(view->document.Local(area)),
            view->problems[area]};
}

const std::wstring& EditorState::Filter() const {
    return impl_->filter;
}

EditorFooter EditorState::Footer() const {
    const FileView* view = impl_->fileView.get();
    if (!view)
        return {};
    return {view->document.AreaCount(), view->rows.size(), view->active, view->problemCount};
}
