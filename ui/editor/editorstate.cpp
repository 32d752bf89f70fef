#include "ui/editor/editorstate.h"

#include "base/error.h"

std::wstring EditorFile::Label() const {
    return name;
}

std::wstring ProblemText(AreaProblemKind) {
    return {};
}

std::wstring EditorFooter::Text() const {
    return {};
}

class EditorState::Impl {
public:
    Impl(EditorDesktop& desktop, EditorOperations operations, FileSystem& files)
        : desktop(desktop), operations(std::move(operations)), files(files) {}

    EditorDesktop& desktop;
    EditorOperations operations;
    FileSystem& files;
    std::wstring folder;
    std::vector<EditorFile> fileList;
    std::wstring status;
    std::wstring notice;
    std::wstring filter;
};

EditorState::EditorState(EditorDesktop& desktop, EditorOperations operations, FileSystem& files)
    : impl_(std::make_unique<Impl>(desktop, std::move(operations), files)) {}
EditorState::~EditorState() = default;

void EditorState::Open(const std::wstring&) {}
void EditorState::Browse() {}
void EditorState::ChangeFolder(const std::wstring&) {}
void EditorState::Refresh() {}
void EditorState::SelectFile(std::size_t) {}
void EditorState::SetFilter(const std::wstring&) {}
void EditorState::ToggleActive(const std::vector<std::size_t>&) {}
std::vector<std::size_t> EditorState::MoveUp(const std::vector<std::size_t>& rows) {
    return rows;
}
std::vector<std::size_t> EditorState::MoveDown(const std::vector<std::size_t>& rows) {
    return rows;
}
std::vector<std::size_t> EditorState::MoveTo(const std::vector<std::size_t>& rows, std::size_t) {
    return rows;
}
void EditorState::Remove(const std::vector<std::size_t>&) {}
void EditorState::AddAreas() {}
void EditorState::Undo() {}
bool EditorState::Save() {
    return true;
}
void EditorState::SaveAsLibrary(const std::vector<std::size_t>&) {}
void EditorState::AddToLibrary(const std::vector<std::size_t>&) {}
void EditorState::Install() {}
void EditorState::ShowHistory() {}
bool EditorState::CloseQuery() {
    return true;
}

const std::wstring& EditorState::Folder() const {
    return impl_->folder;
}
const std::vector<EditorFile>& EditorState::Files() const {
    return impl_->fileList;
}
unsigned EditorState::FilesRevision() const {
    return 0;
}
std::optional<std::size_t> EditorState::SelectedFile() const {
    return std::nullopt;
}
const std::wstring& EditorState::Status() const {
    return impl_->status;
}
const std::wstring& EditorState::Notice() const {
    return impl_->notice;
}
bool EditorState::Editable() const {
    return false;
}
bool EditorState::Modified() const {
    return false;
}
bool EditorState::CanUndo() const {
    return false;
}
bool EditorState::CanInstall() const {
    return false;
}
std::size_t EditorState::RowCount() const {
    return 0;
}
AreaRow EditorState::Row(std::size_t) const {
    return {};
}
const std::wstring& EditorState::Filter() const {
    return impl_->filter;
}
EditorFooter EditorState::Footer() const {
    return {};
}
