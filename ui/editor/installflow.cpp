#include "ui/editor/installflow.h"

#include <unordered_set>

#include "base/fileops.h"
#include "scenery/files/areafile.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/files/unsaved.h"
#include "scenery/format/layers.h"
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

} // namespace

void InstallShownLibrary(EditorSession& session) {
    if (!session.Editable() || !session.SettleEdits())
        return;
    const std::wstring library = session.fileView->file.name;
    const std::wstring path = session.fileView->path;
    const std::wstring folder = session.folderView.folder;
    std::vector<KeyedArea> unsaved;
    NamingFile("Cannot check which areas of " + ToUtf8(SimulatorFiles(folder).Config()) +
                   " the libraries hold",
               [&] { unsaved = FindUnsavedAreas(session.files, folder, path); });
    bool drop = false;
    if (!unsaved.empty()) {
        std::vector<std::wstring> lines;
        for (const KeyedArea& area : unsaved)
            lines.push_back(DescribeArea(area));
        const std::wstring text =
            L"scenery.cfg holds " +
            Counted(unsaved.size(), L"area that no library holds", L"areas that no library holds") +
            L". Installing " + library + L" would take " + (lines.size() == 1 ? L"it" : L"them") +
            L" out of scenery.cfg.";
        switch (session.Ask().AskGuard(text, lines)) {
        case GuardAnswer::AddToLibrary:
            if (!AddUnsaved(session, unsaved))
                return;
            break;
        case GuardAnswer::SaveAsNewLibrary: {
            const auto target = AskNewLibrary(session, L"Saved scenery");
            if (!target)
                return;
            if (session.operations.saveSceneryAsLibrary(
                    folder, target->first, target->second.exists) != SaveOutcome::Saved)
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
    // A library whose Layer= values disagree with its order, as a copy of scenery.cfg: installing
    // it in file order would change its priority.
    bool byFileOrder = false;
    const LibraryDocument& document = session.fileView->document;
    std::vector<std::optional<std::int64_t>> layers;
    layers.reserve(document.AreaCount());
    for (std::size_t area = 0; area < document.AreaCount(); ++area)
        layers.push_back(document.Layer(area));
    if (!InFileOrder(layers)) {
        const std::vector<std::size_t> order = LayerOrder(layers);
        std::size_t moved = 0;
        for (std::size_t i = 0; i < order.size(); ++i)
            moved += order[i] != i;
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
    const InstallOutcome outcome = session.operations.install(folder, path, drop, byFileOrder);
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
