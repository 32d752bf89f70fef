#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/folderwatch.h"
#include "ui/editor/controls.h"
#include "ui/editor/editorstate.h"

class FileSystem;

// The controls' identifiers, also for driving the window by messages; the buttons' identifiers
// are their commands, which the keys and the list's menu send as well.
enum EditorControlId : int {
    kFolderLabelId = 200,
    kFolderEditId,
    kBrowseButtonId,
    kRefreshButtonId,
    kStatusLineId,
    kFilesLabelId,
    kFilesListId,
    kFilterLabelId,
    kFilterEditId,
    kAreasLabelId,
    kAreaListId,
    kToggleButtonId,
    kMoveUpButtonId,
    kMoveDownButtonId,
    kRemoveButtonId,
    kAddButtonId,
    kUndoButtonId,
    kSaveButtonId,
    kSaveAsButtonId,
    kInstallButtonId,
    kHistoryButtonId,
    kAddToLibraryButtonId,
    kStatusBarId,
    // Commands of keys alone.
    kFindCommand,
};

// What the folder watch posts to the window when something changed in the folder.
inline constexpr UINT kFolderChangedMessage = WM_APP + 1;

// The library editor as a real window: creates the controls, shows EditorState in them, asks it
// for the visible rows of the area list, and routes the player's keys, clicks and drags to its
// handlers. It is the dispatch boundary: no exception leaves a window procedure.
class EditorWindow final {
public:
    // Creates the window and its controls, hidden; `desktop` answers the state's questions.
    EditorWindow(HINSTANCE instance, EditorDesktop& desktop, EditorOperations operations,
                 FileSystem& files);
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;
    ~EditorWindow();

    // Opens `folderArgument` (the found folder when empty), then shows the window as
    // `showCommand` says, with the focus on the area list.
    void Open(const std::wstring& folderArgument, int showCommand);

    HWND Handle() const { return window_; }
    const EditorState& State() const { return state_; }
    // Closing the window ends the message loop.
    void EndProgramOnClose() { endsProgram_ = true; }
    // Hands a message of the loop to the window's keys and keyboard navigation; false when it
    // is left for TranslateMessage and DispatchMessage.
    bool PreTranslate(MSG& message);

private:
    static LRESULT CALLBACK AreaListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR self);
    static LRESULT CALLBACK FolderEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleNotify(const NMHDR& header);
    LRESULT AreaListCustomDraw(NMLVCUSTOMDRAW& draw);
    void AreaListDisplayInfo(NMLVDISPINFOW& info);
    bool AreaListKey(UINT message, WPARAM key);
    void Command(int id);
    void ShowAreaMenu(POINT screen);

    // Dragging rows to another place in the list.
    void BeginDrag();
    void Drag(POINT client);
    void EndDrag(bool drop);

    void CreateControls();
    void ApplyDpi(unsigned dpi);
    void Layout();
    struct Measures;
    Measures Measure() const;
    // The least client area that holds every control, at the window's DPI and font.
    SIZE LeastClientSize() const;
    // Runs a handler, then shows the state; catches everything.
    void Run(const std::function<void()>& handler) noexcept;
    void ShowState();
    // Shows the state, and the window if it is not shown yet, before a dialog opens.
    void BeforeDialog();
    void ShowRows(bool newView);
    // Watches the shown folder, when it is another than the one watched.
    void WatchFolder();
    const AreaRow& CachedRow(std::size_t row);

    // Shows the exception being handled in the desktop's error box, the state behind it; for
    // catch blocks.
    void ShowEscapedError() noexcept;

    EditorDesktop& desktop_;
    EditorState state_;
    HWND window_ = nullptr;
    HWND lastFocus_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HFONT font_ = nullptr;
    unsigned dpi_ = 0;
    int showCommand_ = SW_SHOWNORMAL; // how Open shows the window

    Label folderLabel_, statusLine_, filesLabel_, filterLabel_, areasLabel_;
    Edit folderEdit_, filterEdit_;
    Button browseButton_, refreshButton_;
    ListBox filesList_;
    VirtualListView areaList_;
    std::vector<Button> buttons_; // kToggleButtonId onwards, in the tab order
    StatusBar statusBar_;

    // What the controls show, to tell a new view (another folder or file) from an edit.
    unsigned shownFilesRevision_ = ~0u;
    std::wstring shownFileName_; // empty for none
    std::wstring shownFolder_;
    bool showing_ = false;   // setting a control's text must not run a handler
    bool resetRows_ = false; // the rows are new: the selection and the scroll position go
    bool endsProgram_ = false;
    bool maximized_ = false;
    // Alt+Up or Alt+Down ran a command: releasing Alt must not then open the window's menu, as
    // the system takes Alt for pressed alone when the key with it never reached it.
    bool altKeyTaken_ = false;

    // The row last asked for: the list view asks for each column of a row in turn.
    std::optional<std::size_t> cachedRowIndex_;
    AreaRow cachedRow_;

    // The simulator folder's watch: a change made outside shows after a short calm, and never
    // while a handler runs (a dialog's own message loop would reach the window meanwhile).
    std::unique_ptr<FolderWatch> watch_;
    std::wstring watchedFolder_;
    bool running_ = false;

    bool dragging_ = false;
    std::vector<std::size_t> draggedRows_;
    int dropRow_ = -1;
};

// The editor program: the window with the system's dialogs, opened on `folderArgument`, and the
// message loop until the window is closed. Returns the exit code.
int RunEditor(HINSTANCE instance, int showCommand, const std::wstring& folderArgument,
              EditorOperations operations) noexcept;
