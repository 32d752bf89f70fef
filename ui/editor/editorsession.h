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
    // Shows the file `index` of the folder, after settling unsaved edits.
    void SelectFile(std::size_t index);

    bool Editable() const { return fileView && fileView->Editable(); }
    bool Modified() const { return fileView && !fileView->history.Empty(); }
    // Before the edits could be lost: Save, Don't Save (which drops them) or Cancel. True to go
    // on.
    bool SettleEdits();
    // Writes the library; when it changed on disk, offers to read it again. True once saved.
    bool SaveNow();
    // Does `step` on the shown library as one step for Undo.
    void Change(std::vector<Edit> step);
    // Takes back the last step.
    void Undo();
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
    EditorDesktop& desktop_;
    std::function<void()> beforeQuestion_;
};

// Runs a handler's work, and shows what it raised instead of letting it reach the window. True
// when it ran through.
template <typename Work> bool Guarded(const EditorSession& session, Work work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        session.Ask().ShowError(ErrorBoxText(FromUtf8(error.what())));
    }
    return false;
}
