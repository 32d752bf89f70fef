// Shows EditorState in the controls after every handler, and before every dialog the state opens.
#include "ui/editor/editorwindow.h"

#include "ui/shared/win32helpers.h"

namespace {

// Sets a flag for the time of its scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

constexpr wchar_t kProgramTitle[] = L"sceneryswitch editor";

} // namespace

void EditorWindow::ShowState() {
    if (!window_)
        return;
    FlagScope showing(showing_);
    cachedRowIndex_.reset();

    const std::vector<EditorFile>& files = state_.Files();
    const std::optional<std::size_t> selected = state_.SelectedFile();
    const bool fileShown = selected && *selected < files.size();
    // "*Europe.cbi - sceneryswitch editor" while Europe.cbi has unsaved edits.
    std::wstring title = kProgramTitle;
    if (fileShown)
        title = (state_.Modified() ? L"*" : L"") + files[*selected].name + L" - " + title;
    if (ControlText(window_) != title)
        SetWindowTextW(window_, title.c_str());

    bool newView = resetRows_;
    resetRows_ = false;
    if (state_.Folder() != shownFolder_) {
        // Only a new folder replaces what the player may be typing in the field.
        shownFolder_ = state_.Folder();
        folderEdit_.SetText(shownFolder_);
        newView = true;
    }
    WatchFolder();
    if (state_.FilesRevision() != shownFilesRevision_) {
        std::vector<std::wstring> labels;
        labels.reserve(files.size());
        for (const EditorFile& file : files)
            labels.push_back(file.Label());
        filesList_.SetItems(labels);
        shownFilesRevision_ = state_.FilesRevision();
    }
    filesList_.Select(fileShown ? int(*selected) : -1);
    // By name: a save may renumber the list (the installed mark), and the view stays.
    const std::wstring fileName = fileShown ? files[*selected].name : std::wstring();
    if (fileName != shownFileName_) {
        shownFileName_ = fileName;
        newView = true;
    }
    statusLine_.SetText(state_.Status());
    filterEdit_.SetText(state_.Filter());
    ShowRows(newView);
    // An edit, another file or new contents: which copy wins is worked out again from memory.
    if (state_.UpdateContents()) {
        ++contentsRevision_;
        areaList_.RepaintRows();
    }

    const bool editable = state_.Editable();
    const bool hasRows = state_.RowCount() > 0;
    const bool readOnlyView = fileShown && !editable;
    const auto enable = [this](int id, bool enabled) {
        const Button& button = buttons_[size_t(id - kToggleButtonId)];
        // A button that goes grey while it has the focus hands it to the list it works on.
        if (!enabled && button.HasFocus())
            areaList_.Focus();
        button.Enable(enabled);
    };
    enable(kToggleButtonId, editable && hasRows);
    enable(kMoveUpButtonId, editable && hasRows);
    enable(kMoveDownButtonId, editable && hasRows);
    enable(kRemoveButtonId, editable && hasRows);
    enable(kAddButtonId, editable);
    enable(kUndoButtonId, state_.CanUndo());
    enable(kRedoButtonId, state_.CanRedo());
    enable(kSaveButtonId, editable && state_.Modified());
    enable(kSaveAsButtonId, editable || (readOnlyView && hasRows));
    enable(kInstallButtonId, state_.CanInstall());
    enable(kHistoryButtonId, !state_.Folder().empty());
    enable(kAddToLibraryButtonId, readOnlyView && hasRows);

    statusBar_.SetPartText(0, fileShown ? state_.Footer().Text() : std::wstring());
    statusBar_.SetPartText(2, state_.Notice());
    ShowMap();
    ShowDetails();
    // Areas to read: another folder or file, or areas added; rows removed need none.
    const bool added = state_.RowCount() > scannedRowCount_;
    scannedRowCount_ = state_.RowCount();
    if (newView || added)
        StartScan();
}

void EditorWindow::WatchFolder() {
    if (state_.Folder() == watchedFolder_)
        return;
    watchedFolder_ = state_.Folder();
    watch_.reset();
    if (!watchedFolder_.empty())
        watch_ = ::WatchFolder(watchedFolder_, [window = window_] {
            PostMessageW(window, kFolderChangedMessage, 0, 0);
        });
}

void EditorWindow::ShowRows(bool newView) {
    const std::size_t count = state_.RowCount();
    // Another file or filter: nothing selected, from the top.
    if (newView)
        areaList_.ResetRows(count);
    else
        areaList_.SetRowCount(count);
}

void EditorWindow::BeforeDialog() {
    ShowState();
    // A question while the folder opens, before the window shows: the window comes first, so
    // that the box has its window behind it.
    if (!IsWindowVisible(window_)) {
        ShowWindow(window_, showCommand_);
        UpdateWindow(window_);
    }
}

void EditorWindow::ShowEscapedError() noexcept {
    try {
        const std::wstring text = EscapedErrorText();
        BeforeDialog();
        desktop_.ShowError(text);
    } catch (...) {
    }
}
