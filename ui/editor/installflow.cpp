#include "ui/editor/installflow.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "base/fileops.h"
#include "base/text.h"
#include "scenery/files/areafile.h"
#include "scenery/files/newscenery.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/files/unsaved.h"
#include "scenery/format/layers.h"
#include "scenery/reporting/check.h"
#include "ui/editor/editorsession.h"
#include "ui/editor/transfers.h"

namespace {

// The guard's first answer: adds scenery.cfg's areas that no library holds to the shown library
// and saves it. False, with the library as it was, when that does not get done.
bool AddUnsaved(EditorSession& session, const std::vector<KeyedArea>& unsaved) {
    const std::optional<std::size_t> config =
        IndexOf(session.folderView, std::wstring(kConfigName));
    if (!config)
        return false;
    const std::unique_ptr<FileView> source = session.ReadFile(session.folderView, *config);
    std::unordered_set<std::uint32_t> wanted;
    for (const KeyedArea& area : unsaved)
        wanted.insert(session.folderView.facts->IdOfKey(area.key));
    std::vector<std::size_t> areas;
    for (std::size_t area = 0; area < source->ids.size(); ++area)
        if (wanted.contains(source->ids[area]))
            areas.push_back(area);
    const std::size_t steps = session.fileView->history.Steps() + 1;
    session.Change(Appends(*source, Lacking(*source, *session.fileView, areas), *session.fileView));
    // Takes the added areas back, when their step is still the last.
    const auto takeBack = [&] {
        if (session.fileView && session.fileView->history.Steps() == steps)
            session.Undo();
    };
    bool saved = false;
    try {
        saved = session.SaveNow();
    } catch (...) {
        takeBack();
        throw;
    }
    if (!saved)
        takeBack();
    return saved;
}

// `text` without the blanks (and a CR) around it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) ==
                      (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

// Whether an area's section says Required=TRUE, the last Required= counting, as FS9 reads it.
bool IsRequired(std::string_view section) {
    bool required = false;
    for (std::size_t start = 0; start < section.size();) {
        const std::size_t end = std::min(section.find('\n', start), section.size());
        const std::string_view line = section.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos &&
            SameAsciiIgnoringCase(Trimmed(line.substr(0, equals)), "required"))
            required = SameAsciiIgnoringCase(Trimmed(line.substr(equals + 1)), "true");
    }
    return required;
}

// Past FS9's active areas: says which areas FS9 may then leave out, as the footer counts them,
// and asks whether to install all the same.
bool AskPastMostActiveAreas(EditorSession& session) {
    const FileView& view = *session.fileView;
    if (view.active <= std::size_t(kMostActiveAreas))
        return true;
    std::vector<std::wstring> lines;
    for (const std::uint32_t area : view.order)
        if (view.document.IsActive(area) && !IsRequired(view.document.Section(area)))
            lines.push_back(L"\"" + CutForMessage(FromAnsi(view.document.Title(area))) + L"\" (" +
                            CutForMessage(FromAnsi(view.document.Local(area)), kShownFolderLength) +
                            L")");
    return session.Ask().AskTooManyActive(
        view.file.name + L" has " + std::to_wstring(view.active) +
            L" active areas, more than the " + std::to_wstring(kMostActiveAreas) +
            L" FS9 is reported to load. FS9 then ignores their order and loads for certain only "
            L"the areas marked Required=TRUE: it may leave out any of these " +
            std::to_wstring(lines.size()) + L".",
        lines);
}

} // namespace

std::optional<bool> AskPastWaitingNewScenery(EditorSession& session) {
    if (!NewSceneryWaits(session.files, session.folderView.folder))
        return false;
    if (!session.Ask().AskSwitchAnyway(ExplainWaitingNewScenery()))
        return std::nullopt;
    return true;
}

std::optional<bool> AskGuard(EditorSession& session, const std::wstring& keeping, GuardFor what,
                             const std::wstring& switching) {
    const std::wstring folder = session.folderView.folder;
    std::vector<KeyedArea> unsaved;
    NamingFile("Cannot check which areas of " + ToUtf8(SimulatorFiles(folder).Config()) +
                   " the libraries hold",
               [&] { unsaved = FindUnsavedAreas(session.files, folder, keeping); });
    if (unsaved.empty())
        return false;
    std::vector<std::wstring> lines;
    for (const KeyedArea& area : unsaved)
        lines.push_back(DescribeArea(area));
    const std::wstring text =
        L"scenery.cfg holds " +
        Counted(unsaved.size(), L"area that no library holds", L"areas that no library holds") +
        L". " + switching + L" would take " + (lines.size() == 1 ? L"it" : L"them") +
        L" out of scenery.cfg.";
    switch (session.Ask().AskGuard(text, lines, what)) {
    case GuardAnswer::AddToLibrary:
        if (what != GuardFor::Install || !AddUnsaved(session, unsaved))
            return std::nullopt;
        return false;
    case GuardAnswer::SaveAsNewLibrary: {
        const auto target = AskNewLibrary(session, L"Saved scenery");
        if (!target)
            return std::nullopt;
        if (session.operations.saveSceneryAsLibrary(
                folder, target->path, target->replacing.has_value()) != SaveOutcome::Saved)
            throw Error("Cannot save scenery.cfg as " + ToUtf8(target->path));
        return false;
    }
    case GuardAnswer::InstallAnyway:
        return true;
    case GuardAnswer::Cancel:
        break;
    }
    return std::nullopt;
}

void InstallShownLibrary(EditorSession& session) {
    if (!session.Editable() || !session.SettleEdits())
        return;
    const std::wstring library = session.fileView->file.name;
    const std::wstring path = session.fileView->path;
    const std::wstring folder = session.folderView.folder;
    const std::optional<bool> pastNewScenery = AskPastWaitingNewScenery(session);
    if (!pastNewScenery || !AskPastMostActiveAreas(session))
        return;
    const std::optional<bool> drop =
        AskGuard(session, path, GuardFor::Install, L"Installing " + library);
    if (!drop)
        return;
    // A library whose Layer= values disagree with its order, as a copy of scenery.cfg: installing
    // it in file order would change its priority.
    bool byFileOrder = false;
    const LibraryDocument& document = session.fileView->document;
    std::vector<std::optional<std::int64_t>> layers;
    layers.reserve(document.AreaCount());
    for (std::size_t area = 0; area < document.AreaCount(); ++area)
        layers.push_back(document.Layer(area));
    if (const std::size_t moved = MovedByLayerOrder(layers); moved != 0) {
        const std::wstring text =
            L"The Layer= values of " + library +
            L" order its areas otherwise than the file does, as in a copy of scenery.cfg. "
            L"Installing it in file order would change the priority of " +
            Counted(moved, L"area", L"areas") + L".";
        switch (session.Ask().AskLayerOrder(text)) {
        case LayerOrderAnswer::PutInLayerOrder:
            session.operations.orderLibrary(folder, path);
            break;
        case LayerOrderAnswer::InstallInFileOrder:
            byFileOrder = true;
            break;
        case LayerOrderAnswer::Cancel:
            return;
        }
    }
    const InstallOutcome outcome =
        session.operations.install(folder, path, *drop, *pastNewScenery, byFileOrder);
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
    session.Reread();
    session.notice = done;
}
