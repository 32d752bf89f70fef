#include "ui/editor/historyflow.h"

#include "ui/editor/editorsession.h"
#include "ui/editor/installflow.h"

void ShowHistory(EditorSession& session) {
    const std::wstring folder = session.folderView.folder;
    const std::vector<EditorHistoryEntry> entries = session.operations.listHistory(folder);
    const std::optional<std::size_t> entry = session.Ask().PickHistoryEntry(entries);
    // The folder is read again afterwards, which would drop the edits.
    if (!entry || *entry >= entries.size() || !session.SettleEdits())
        return;
    const EditorHistoryEntry& chosen = entries[*entry];
    // A library's entry goes back as that library; scenery.cfg is not touched.
    if (!chosen.library.empty()) {
        session.operations.restoreHistory(folder, *entry, false, true);
        session.Reread();
        session.notice = L"Restored " + chosen.library + L" of " + chosen.time;
        return;
    }
    const std::optional<bool> pastNewScenery = AskPastWaitingNewScenery(session);
    if (!pastNewScenery)
        return;
    const std::optional<bool> drop =
        AskGuard(session, entries[*entry].path, GuardFor::Restore,
                 L"Restoring the scenery.cfg of " + entries[*entry].time);
    if (!drop)
        return;
    session.operations.restoreHistory(folder, *entry, *drop, *pastNewScenery);
    session.Reread();
    session.notice = L"Restored the scenery.cfg of " + entries[*entry].time + L" (" +
                     entries[*entry].what + L")";
}
