#include "ui/editor/editorsession.h"

#include <algorithm>

#include "base/filesystem.h"
#include "scenery/files/simulatorfiles.h"

EditorSession::EditorSession(EditorDesktop& desktop, EditorOperations operations, FileSystem& files,
                             std::function<void()> beforeQuestion)
    : operations(std::move(operations)), files(files), desktop_(desktop),
      beforeQuestion_(std::move(beforeQuestion)) {}

EditorDesktop& EditorSession::Ask() const {
    if (beforeQuestion_)
        beforeQuestion_();
    return desktop_;
}

std::unique_ptr<FileView> EditorSession::ReadFile(const FolderView& view, std::size_t index) const {
    const EditorFile& file = view.files[index];
    const std::wstring path = SimulatorFiles(view.folder).File(file.name);
    auto shown = std::make_unique<FileView>(file, path, operations.readFile(path), view.facts);
    view.facts->Check(files, view.folder, path);
    shown->Arrange(filter);
    return shown;
}

void EditorSession::Show(FolderView view, std::optional<std::size_t> index) {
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

void EditorSession::ShowFolder(const std::wstring& folder) {
    FolderView view = ReadFolder(files, folder);
    std::optional<std::size_t> first;
    if (!view.files.empty())
        first = 0;
    Show(std::move(view), first);
}

void EditorSession::Reread() {
    FolderView view = ReadFolder(files, folderView.folder);
    std::optional<std::size_t> index;
    if (fileView)
        index = IndexOf(view, fileView->file.name);
    if (!index && !view.files.empty())
        index = 0;
    Show(std::move(view), index);
}

void EditorSession::SelectFile(std::size_t index) {
    if (index >= folderView.files.size() || selected == index)
        return;
    // Saving reads the folder again, so the file is found again by its name.
    const std::wstring name = folderView.files[index].name;
    if (!SettleEdits())
        return;
    const std::optional<std::size_t> found = IndexOf(folderView, name);
    if (!found)
        return;
    std::unique_ptr<FileView> shown = ReadFile(folderView, *found);
    fileView = std::move(shown);
    selected = found;
    notice.clear();
}

bool EditorSession::SettleEdits() {
    if (!Modified())
        return true;
    switch (Ask().AskUnsavedEdits(L"Save the changes to " + fileView->file.name + L"?")) {
    case UnsavedEditsAnswer::Save:
        return SaveNow();
    case UnsavedEditsAnswer::DontSave:
        fileView->history.Revert(fileView->Library());
        fileView->Arrange(filter);
        return true;
    case UnsavedEditsAnswer::Cancel:
        break;
    }
    return false;
}

bool EditorSession::SaveNow() {
    FileView& shown = *fileView;
    const std::wstring name = shown.file.name;
    // In the file's own form: a UTF-8 library stays UTF-8.
    const std::optional<FileStamp> written =
        operations.writeFile(shown.path, shown.document.FileBytes(), shown.stamp);
    if (!written) {
        if (Ask().AskReload(name + L" changed on disk since it was read, so it was not "
                                   L"saved. Read it again? Your changes are then lost.")) {
            Reread();
            notice = L"Read " + name + L" again";
        }
        return false;
    }
    shown.stamp = *written;
    shown.history.Saved(shown.Library());
    const bool wasInstalled = shown.file.installed;
    Reread();
    notice = L"Saved " + name;
    if (wasInstalled)
        notice += L". It was the installed library: install it again for FS9 to load the "
                  L"change";
    return true;
}

void EditorSession::Change(std::vector<Edit> step) {
    fileView->history.Do(fileView->Library(), std::move(step));
    fileView->Arrange(filter);
    notice.clear();
}

void EditorSession::Undo() {
    if (!Modified())
        return;
    fileView->history.Undo(fileView->Library());
    fileView->Arrange(filter);
    notice.clear();
}

std::vector<std::size_t> EditorSession::AreasOfRows(const std::vector<std::size_t>& rows) const {
    std::vector<std::size_t> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::size_t> areas;
    for (const std::size_t row : sorted)
        if (row < fileView->rows.size())
            areas.push_back(fileView->AreaOfRow(row));
    return areas;
}
