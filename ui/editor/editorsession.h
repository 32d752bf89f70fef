#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "base/widetext.h"
#include "ui/editor/editorstate.h"
#include "ui/editor/fileview.h"
#include "ui/editor/folderview.h"

class FileSystem;

// What EditorState holds, shared by the files of its jobs: the folder, the shown file, and the
// steps every job takes (showing a file, settling unsaved edits, saving, editing).
class EditorSession {
public:
    EditorSession(EditorDesktop& desktop, EditorOperations operations, FileSystem& files,
                  std::function<void()> beforeQuestion);

    // The person in front of the editor, asked once the window is ready for a question.
    EditorDesktop& Ask() const;

    // The file `index` of `view`, read and arranged.
    std::unique_ptr<FileView> ReadFile(const FolderView& view, std::size_t index) const;
    // Shows `view` with its file `index` (or none), all or nothing.
    void Show(FolderView view, std::optional<std::size_t> index);
    // Shows `folder` with its first file.
    void ShowFolder(const std::wstring& folder);
    // Reads the folder again and shows the same file, or the first when it is gone.
    void Reread();
    // Shows the folder, the status and the shown file as they are on disk now; the shown file's
    // unsaved edits stay (EditorState::Refresh).
    void Refresh();
    // Shows the file `index` of the folder, after settling unsaved edits.
    void SelectFile(std::size_t index);

    bool Editable() const { return fileView && fileView->Editable(); }
    bool Modified() const { return fileView && fileView->history.Modified(); }
    // Before the edits could be lost: Save, Don't Save (which drops them) or Cancel. True to go
    // on.
    bool SettleEdits();
    // Writes the library. When it is read-only, offers Save As; when it changed on disk, asks
    // what to do; when it is gone, says so and writes it back. True once saved.
    bool SaveNow();
    // After the shown library was saved: the folder read again, the library shown as it is in
    // memory, not read back. What to add to "Saved Europe.cbi" when the folder could not be read
    // again; the save stands all the same.
    std::wstring ShowSaved();
    // Shows `bytes`, just written as the library at `path` with `stamp`, as the shown file, unsaved
    // edits none; ShowSaved then lists it.
    void ShowWritten(const std::wstring& path, std::string bytes, const LibraryStamp& stamp);
    // Does `step` on the shown library as one step for Undo.
    void Change(const std::vector<Edit>& step);
    // Puts the shown library's areas in `order`, as one step (EditHistory::Rearrange).
    void Rearrange(const std::vector<std::size_t>& order, const std::vector<bool>& moving);
    // Takes back the last step; makes again the last one taken back.
    void Undo();
    void Redo();
    // The areas of `rows`, in list order, without repeats or rows that do not exist.
    std::vector<std::size_t> AreasOfRows(const std::vector<std::size_t>& rows) const;

    EditorOperations operations;
    FileSystem& files;

    FolderView folderView;
    std::unique_ptr<FileView> fileView;
    std::optional<std::size_t> selected;
    unsigned filesRevision = 0;
    std::wstring notice;
    std::wstring filter;

private:
    // Shows `view` with the shown file kept as it is in memory, as the file `index` of it.
    void KeepShown(FolderView view, std::size_t index);
    // The question when the shown library changed on disk while it has unsaved edits, and what
    // the answer does. True once the edits are saved.
    bool SettleChangedOnDisk(const std::wstring& question, const LibraryStamp& now);

    EditorDesktop& desktop_;
    std::function<void()> beforeQuestion_;
};

// Runs a handler's work, and shows what it raised instead of letting it reach the window. True
// when it ran through. A file that another program may hold is said to be held by "another
// program", where the console program's words name the simulator and the editor, this window.
template <typename Work> bool Guarded(const EditorSession& session, Work work) {
    try {
        work();
        return true;
    } catch (const FileError& error) {
        session.Ask().ShowError(ErrorBoxText(
            FromUtf8(MayBeHeldOpen(error.Number())
                         ? HeldFileMessage(error.Doing(), error.Number(), std::string())
                         : std::string(error.what()))));
    } catch (const IoError& error) {
        // An error that names no file says what happened all the same, as a full disk.
        session.Ask().ShowError(ErrorBoxText(FromUtf8(IoErrorText(error.Number()))));
    } catch (const std::exception& error) {
        session.Ask().ShowError(ErrorBoxText(FromUtf8(error.what())));
    }
    return false;
}
