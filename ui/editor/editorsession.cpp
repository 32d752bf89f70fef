/*
 * Keeps the editor's state between window actions: the folder listing, the one file shown with its
 * undo history, the selected index, a counter that rises when the list of files changes, a notice
 * line and the row filter. Files are read through operations.readFile and written through
 * operations.writeLibrary. The stamp taken when a file is read is compared with
 * operations.stampFile's answer, both on refresh and before a save, to spot changes made by other
 * programs. Every question to the person goes through Ask, which first runs `beforeQuestion`.
 * KeepShown, SaveNow, ShowSaved, Change and Rearrange dereference fileView, so they need a file to
 * be shown.
 */
#include "ui/editor/editorsession.h"

#include <algorithm>

#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "scenery/files/libraryfile.h"
#include "scenery/files/simulatorfiles.h"
#include "ui/editor/transfers.h"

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
    // The bytes and stamp come from readFile, so a file that another program holds is reported
    // with its holder; the facts check and Arrange run before the view is returned, and a throw
    // from either leaves nothing the session shows changed.
    auto shown = std::make_unique<FileView>(file, path, operations.readFile(path), view.facts);
    view.facts->Check(files, view.folder, shown->document, file.name);
    shown->Arrange(filter);
    return shown;
}

void EditorSession::Show(FolderView view, std::optional<std::size_t> index) {
    std::unique_ptr<FileView> shown;
    // The file is read before any member changes, so a read that throws leaves the old folder,
    // file and selection shown. An index past the end shows the folder with no file: with 3 files
    // and index 5, `selected` becomes empty.
    if (index && *index < view.files.size())
        shown = ReadFile(view, *index);
    else
        index.reset();
    folderView = std::move(view);
    fileView = std::move(shown);
    selected = index;
    // Raised on every Show, since the list is new even when it holds the same files.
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
    // The file is found again by its name, because indexes shift when files are added or removed.
    if (fileView)
        index = IndexOf(view, fileView->file.name);
    if (!index && !view.files.empty())
        index = 0;
    Show(std::move(view), index);
}

void EditorSession::KeepShown(FolderView view, std::size_t index) {
    // Compared before `view` is moved from, so the revision rises only when the listed files
    // differ.
    const bool sameFiles = view.files == folderView.files;
    // Only the list entry is replaced; the document, undo history and stamp stay as they are in
    // memory.
    fileView->file = view.files[index];
    folderView = std::move(view);
    fileView->Arrange(filter); // which areas no library holds may have changed
    selected = index;
    if (!sameFiles)
        ++filesRevision;
}

void EditorSession::Refresh() {
    if (folderView.folder.empty())
        return;
    if (!fileView) {
        ShowFolder(folderView.folder);
        return;
    }
    FolderView view = ReadFolder(files, folderView.folder, fileView->facts);
    const std::wstring name = fileView->file.name;
    std::optional<std::size_t> index = IndexOf(view, name);
    const std::optional<LibraryStamp> now = operations.stampFile(fileView->path);
    // Unchanged on disk and still listed: the listing is updated but the file is not read again,
    // so unsaved edits and undo steps survive. A missing file gives no stamp, and no stamp never
    // equals the stored one.
    if (index && now == fileView->stamp) {
        KeepShown(std::move(view), *index);
        return;
    }
    if (!Modified()) {
        // Read again as it is now, or the first file when it is gone.
        if (!index && !view.files.empty())
            index = 0;
        Show(std::move(view), index);
        return;
    }
    if (!now || !index) {
        // Kept with its edits, listed as gone, for Save to write it back under its name.
        EditorFile gone = fileView->file;
        gone.gone = true;
        gone.installed = false;
        // Appended after the files on disk and selected there; it is shown as not installed.
        view.files.push_back(gone);
        const std::size_t last = view.files.size() - 1;
        KeepShown(std::move(view), last);
        notice = name + L" was deleted or renamed outside the editor; Save writes it back";
        return;
    }
    // The file changed on disk while it has unsaved edits: the listing updates first, and the
    // stored stamp stays the old one unless the answer is Keep.
    KeepShown(std::move(view), *index);
    SettleChangedOnDisk(name + L" changed on disk, and your changes to it are not saved yet. Read "
                               L"it again and lose your changes, save them as a new library, or "
                               L"keep them (Save then writes them over the change)?",
                        *now);
}

bool EditorSession::SettleChangedOnDisk(const std::wstring& question, const LibraryStamp& now) {
    const std::wstring name = fileView->file.name;
    // ReadAgain drops the edits with Revert before Reread, so Reread's Show reads the file as it
    // is now. Keep adopts the new stamp, so SaveNow's check then passes and the save overwrites
    // the outside change. Only SaveAs can return true.
    switch (Ask().AskChangedOnDisk(question)) {
    case ChangedOnDiskAnswer::ReadAgain:
        fileView->history.Revert(fileView->Library());
        Reread();
        notice = L"Read " + name + L" again";
        return false;
    case ChangedOnDiskAnswer::SaveAs:
        return SaveLibraryAs(*this);
    case ChangedOnDiskAnswer::Keep:
        fileView->stamp = now;
        notice = L"Kept your changes to " + name + L"; Save writes them over the change";
        return false;
    }
    return false;
}

void EditorSession::SelectFile(std::size_t index) {
    if (index >= folderView.files.size() || selected == index)
        return;
    // Saving reads the folder again, so the file is found again by its name.
    const std::wstring name = folderView.files[index].name;
    // Cancel, or a save that did not happen, leaves the current file shown.
    if (!SettleEdits())
        return;
    const std::optional<std::size_t> found = IndexOf(folderView, name);
    // A file that left the list while saving is not selected, and nothing changes.
    if (!found)
        return;
    // Read before fileView is replaced, so a read that throws keeps the previous file shown; the
    // notice clears only once the new file is shown.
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
        // The edits are undone through the history and the rows are arranged again, so the shown
        // rows no longer reflect the dropped edits.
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
    std::uint32_t attributes = 0;
    // A read-only file never reaches the stamp check: declining gives false, and accepting gives
    // Save As's result.
    if (IsFile(files, shown.path, &attributes) && (attributes & kAttributeReadOnly)) {
        // Checked here, as Wine lets its owner write a read-only file.
        if (!Ask().Confirm(name + L" is read-only, so Save cannot change it. Save your library "
                                  L"under another name?"))
            return false;
        return SaveLibraryAs(*this);
    }
    // A stamp that differs from the one taken at read time stops the save and hands the choice to
    // SettleChangedOnDisk. No stamp means the file is gone; after confirmation, the write goes
    // ahead with no expected stamp.
    const std::optional<LibraryStamp> now = operations.stampFile(shown.path);
    if (now && *now != shown.stamp)
        return SettleChangedOnDisk(
            name + L" changed on disk since it was read, so it was not saved. Read it again and "
                   L"lose your changes, save them as a new library, or keep them (Save then "
                   L"writes them over the change)?",
            *now);
    if (!now && !Ask().Confirm(name + L" is no longer in " + folderView.folder +
                               L": another program deleted or renamed it. Save writes your "
                               L"library there again as " +
                               name + L"."))
        return false;
    try {
        // In the file's own form: a UTF-8 library stays UTF-8. The write checks the stamp again.
        shown.stamp =
            operations.writeLibrary(folderView.folder, shown.path, shown.document.FileBytes(), now);
    } catch (const FileChangedError&) {
        // The history is not marked saved on this path, so the edits stay unsaved.
        throw Error("Cannot save " + ToUtf8(shown.path) + ": another program changed it meanwhile");
    }
    shown.history.Saved();
    // Read before ShowSaved, because its KeepShown replaces the file entry from the fresh listing.
    const bool wasInstalled = shown.file.installed;
    notice = L"Saved " + name + ShowSaved();
    if (wasInstalled)
        notice += L". It was the installed library: install it again for FS9 to load the "
                  L"change";
    return true;
}

std::wstring EditorSession::ShowSaved() {
    const std::wstring name = fileView->file.name;
    // Cleared first so that both paths below list the file as present, unless the fresh listing
    // lacks it.
    fileView->file.gone = false;
    FolderView view;
    try {
        view = ReadFolder(files, folderView.folder, fileView->facts);
    } catch (const std::exception& error) {
        // The file is saved all the same: the list stays as it was, with the file in it.
        std::optional<std::size_t> index = IndexOf(folderView, name);
        // KeepShown gets a copy of folderView, which compares equal to it, so the revision is
        // raised here when the file has to be appended.
        if (!index) {
            folderView.files.push_back(fileView->file);
            index = folderView.files.size() - 1;
            ++filesRevision;
        }
        folderView.files[*index] = fileView->file;
        KeepShown(folderView, *index);
        return L" (the folder could not be read again: " + FromUtf8(error.what()) + L")";
    }
    std::optional<std::size_t> index = IndexOf(view, name);
    if (!index) {
        // Gone again at once: listed as gone, as Refresh lists it.
        fileView->file.gone = true;
        view.files.push_back(fileView->file);
        index = view.files.size() - 1;
    }
    KeepShown(std::move(view), *index);
    return {};
}

void EditorSession::ShowWritten(const std::wstring& path, std::string bytes,
                                const LibraryStamp& stamp) {
    // Only fileView is replaced; folderView and selected are not touched here.
    EditorFile file{EditorFileKind::Library, std::wstring(FileNameOfPath(path)), false};
    auto shown = std::make_unique<FileView>(file, path, FileContents{std::move(bytes), stamp},
                                            folderView.facts);
    folderView.facts->Check(files, folderView.folder, shown->document, file.name);
    shown->Arrange(filter);
    fileView = std::move(shown);
}

void EditorSession::Change(const std::vector<Edit>& step) {
    fileView->history.Do(fileView->Library(), step);
    // Arrange runs after every change to the document, as it does in Rearrange, Undo and Redo, and
    // the notice is cleared so the status no longer reports the previous action.
    fileView->Arrange(filter);
    notice.clear();
}

void EditorSession::Rearrange(const std::vector<std::size_t>& order,
                              const std::vector<bool>& moving) {
    fileView->history.Rearrange(fileView->Library(), order, moving);
    fileView->Arrange(filter);
    notice.clear();
}

void EditorSession::Undo() {
    // With no file shown or nothing to undo, nothing happens.
    if (!fileView || !fileView->history.CanUndo())
        return;
    fileView->history.Undo(fileView->Library());
    fileView->Arrange(filter);
    notice.clear();
}

void EditorSession::Redo() {
    if (!fileView || !fileView->history.CanRedo())
        return;
    fileView->history.Redo(fileView->Library());
    fileView->Arrange(filter);
    notice.clear();
}

std::vector<std::size_t> EditorSession::AreasOfRows(const std::vector<std::size_t>& rows) const {
    // Rows are sorted and repeats dropped, then rows past the end are skipped: rows {3, 1, 3, 9}
    // with 5 rows give the areas of rows 1 and 3, in that order.
    std::vector<std::size_t> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::size_t> areas;
    for (const std::size_t row : sorted)
        if (row < fileView->rows.size())
            areas.push_back(fileView->AreaOfRow(row));
    return areas;
}
