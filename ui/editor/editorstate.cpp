/*
 * Implements the window's actions on EditorState by handing each one to the EditorSession it owns,
 * inside Guarded, so any error becomes an error box rather than escaping to the window. The
 * session holds all the state, and the query methods only read its fields; contents_ contributes
 * only to the footer's problem count. Undo and Redo return the rows where the previously selected
 * areas now stand, tracked by area id rather than by row number. Save and CloseQuery return true
 * only when their work ran without an error.
 */
#include "ui/editor/editorstate.h"

#include <algorithm>

#include "base/filesystem.h"
#include "base/path.h"
#include "ui/editor/editorcontents.h"
#include "ui/editor/editorsession.h"
#include "ui/editor/historyflow.h"
#include "ui/editor/installflow.h"
#include "ui/editor/reorder.h"
#include "ui/editor/transfers.h"

EditorState::EditorState(EditorDesktop& desktop, EditorOperations operations, FileSystem& files,
                         std::function<void()> beforeQuestion)
    : session_(std::make_unique<EditorSession>(desktop, std::move(operations), files,
                                               std::move(beforeQuestion))),
      contents_(std::make_unique<EditorContents>()) {}

EditorState::~EditorState() = default;

void EditorState::Open(const std::wstring& folderArgument) {
    EditorSession& session = *session_;
    Guarded(session, [&] {
        // An empty argument asks the operations to find the simulator folder; any other argument
        // is made a full path against the FileSystem.
        const std::wstring folder = folderArgument.empty()
                                        ? session.operations.locateSimulatorFolder()
                                        : FullPath(session.files, folderArgument);
        FolderView view;
        try {
            view = ReadFolder(session.files, folder);
        } catch (const Error& error) {
            // The folder given stays in the field, and the status line says why nothing shows.
            session.folderView = {
                folder, {}, FromUtf8(error.what()), std::make_shared<AreaFacts>(folder)};
            // The revision rises so the emptied list is shown, and the rethrow lets the outer
            // Guarded show the error.
            ++session.filesRevision;
            throw;
        }
        // The folder shows even when its first file cannot: that file's error says why.
        std::optional<std::size_t> first;
        if (!view.files.empty())
            first = 0;
        // Show consumes its view, so the first attempt gets a copy and `view` stays intact; if the
        // first file fails, the inner Guarded shows that error and the folder is shown with no
        // file selected.
        FolderView copy = view;
        if (!Guarded(session, [&] { session.Show(std::move(copy), first); }))
            session.Show(std::move(view), std::nullopt);
    });
}

void EditorState::Browse() {
    Guarded(*session_, [&] {
        const std::optional<std::wstring> chosen =
            session_->Ask().SelectDirectory(session_->folderView.folder);
        // Cancelling the dialog leaves the folder as it is.
        if (chosen)
            ChangeFolder(*chosen);
    });
}

void EditorState::ChangeFolder(const std::wstring& folder) {
    Guarded(*session_, [&] {
        // Cancel, or a save that did not happen, keeps the current folder and its unsaved edits.
        if (!session_->SettleEdits())
            return;
        session_->ShowFolder(FullPath(session_->files, folder));
        session_->notice.clear();
    });
}

void EditorState::Refresh() {
    // What the last action did stays said: a refresh after the editor's own save changes nothing.
    Guarded(*session_, [&] { session_->Refresh(); });
}

void EditorState::SelectFile(std::size_t index) {
    Guarded(*session_, [&] { session_->SelectFile(index); });
}

void EditorState::SetFilter(const std::wstring& text) {
    Guarded(*session_, [&] {
        // Stored even with no file shown, so the next file read is arranged with it.
        session_->filter = text;
        if (session_->fileView)
            session_->fileView->Filter(text);
    });
}

void EditorState::ToggleActive(const std::vector<std::size_t>& rows) {
    Guarded(*session_, [&] {
        // With no editable file, nothing changes.
        if (Editable())
            session_->Change(ToggleStep(session_->fileView->document, session_->AreasOfRows(rows)));
    });
}

std::vector<std::size_t> EditorState::MoveUp(const std::vector<std::size_t>& rows) {
    return MoveRows(*session_, rows, MoveDirection::Up, 0);
}

std::vector<std::size_t> EditorState::MoveDown(const std::vector<std::size_t>& rows) {
    return MoveRows(*session_, rows, MoveDirection::Down, 0);
}

std::vector<std::size_t> EditorState::MoveTo(const std::vector<std::size_t>& rows,
                                             std::size_t beforeRow) {
    return MoveRows(*session_, rows, MoveDirection::Drop, beforeRow);
}

void EditorState::Remove(const std::vector<std::size_t>& rows) {
    Guarded(*session_, [&] {
        if (Editable())
            session_->Change(RemoveStep(session_->AreasOfRows(rows)));
    });
}

void EditorState::AddAreas() {
    Guarded(*session_, [&] { ::AddAreas(*session_); });
}

namespace {

// Takes `step` and returns the rows where the areas of `selected` stand after it, found by their
// identity.
template <typename Step>
std::vector<std::size_t> KeepingSelection(EditorSession& session,
                                          const std::vector<std::size_t>& selected, Step step) {
    // Ids are read before the step, while rows still map to the selected areas; rows past the end
    // are ignored.
    std::vector<std::uint32_t> marked;
    if (const FileView* view = session.fileView.get())
        for (const std::size_t row : selected)
            if (row < view->rows.size())
                marked.push_back(view->ids[view->AreaOfRow(row)]);
    // An error from the step is shown by Guarded, and the selection is still worked out from
    // whatever file is shown afterwards.
    Guarded(session, step);
    const FileView* view = session.fileView.get();
    std::vector<std::size_t> rows;
    if (!view || marked.empty())
        return rows;
    // Sorted so binary_search can be used. Selected row 2 holding area id 17, which the step moves
    // to row 5, gives {5}; an area with no row after the step gives none.
    std::sort(marked.begin(), marked.end());
    for (std::size_t row = 0; row < view->rows.size(); ++row)
        if (std::binary_search(marked.begin(), marked.end(), view->ids[view->AreaOfRow(row)]))
            rows.push_back(row);
    return rows;
}

} // namespace

std::vector<std::size_t> EditorState::Undo(const std::vector<std::size_t>& selected) {
    return KeepingSelection(*session_, selected, [&] { session_->Undo(); });
}

std::vector<std::size_t> EditorState::Redo(const std::vector<std::size_t>& selected) {
    return KeepingSelection(*session_, selected, [&] { session_->Redo(); });
}

bool EditorState::Save() {
    bool saved = false;
    // A file with nothing modified counts as saved without writing; an error leaves `saved` false.
    Guarded(*session_, [&] { saved = !session_->Modified() || session_->SaveNow(); });
    return saved;
}

void EditorState::SaveAs(const std::vector<std::size_t>& rows) {
    Guarded(*session_, [&] { ::SaveAs(*session_, rows); });
}

void EditorState::AddToLibrary(const std::vector<std::size_t>& rows) {
    Guarded(*session_, [&] { ::AddToLibrary(*session_, rows); });
}

void EditorState::Install() {
    Guarded(*session_, [&] { InstallShownLibrary(*session_); });
}

void EditorState::ShowHistory() {
    Guarded(*session_, [&] { ::ShowHistory(*session_); });
}

bool EditorState::CloseQuery() {
    bool close = false;
    // The window closes only when settling ran without error and was not cancelled.
    return Guarded(*session_, [&] { close = session_->SettleEdits(); }) && close;
}

const std::wstring& EditorState::Folder() const {
    return session_->folderView.folder;
}

const std::vector<EditorFile>& EditorState::Files() const {
    return session_->folderView.files;
}

unsigned EditorState::FilesRevision() const {
    return session_->filesRevision;
}

std::optional<std::size_t> EditorState::SelectedFile() const {
    return session_->selected;
}

const std::wstring& EditorState::Status() const {
    return session_->folderView.status;
}

const std::wstring& EditorState::Notice() const {
    return session_->notice;
}

bool EditorState::Editable() const {
    return session_->Editable();
}

bool EditorState::Modified() const {
    return session_->Modified();
}

bool EditorState::CanUndo() const {
    // Undo is offered only for an editable file, whatever its history holds; CanRedo follows the
    // same rule.
    return session_->Editable() && session_->fileView->history.CanUndo();
}

bool EditorState::CanRedo() const {
    return session_->Editable() && session_->fileView->history.CanRedo();
}

bool EditorState::CanInstall() const {
    return Editable();
}

std::size_t EditorState::RowCount() const {
    return session_->fileView ? session_->fileView->rows.size() : 0;
}

AreaRow EditorState::Row(std::size_t row) const {
    const FileView* view = session_->fileView.get();
    // No file, or a row past the end, gives an empty AreaRow.
    if (!view || row >= view->rows.size())
        return {};
    return view->Row(row);
}

const std::wstring& EditorState::Filter() const {
    return session_->filter;
}

EditorFooter EditorState::Footer() const {
    const FileView* view = session_->fileView.get();
    if (!view)
        return {};
    // As the rows show them: an area whose folder is fine may still hold damaged or clashing files.
    std::size_t problems = view->problemCount;
    // Each position whose own problem is None but whose contents report one adds 1 to
    // problemCount: 2 flagged areas plus one such position give 3.
    for (std::size_t position = 0; position < view->order.size(); ++position)
        problems += view->problems[view->order[position]] == AreaProblemKind::None &&
                    contents_->HasProblem(position);
    return {view->document.AreaCount(), view->rows.size(), view->active, problems};
}
