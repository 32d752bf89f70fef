#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/folderwatch.h"
#include "ui/editor/contentscan.h"
#include "ui/editor/controls.h"
#include "ui/editor/editorstate.h"
#include "ui/editor/map/mapwindow.h"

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
    kRedoButtonId,
    kSaveButtonId,
    kSaveAsButtonId,
    kInstallButtonId,
    kHistoryButtonId,
    kAddToLibraryButtonId,
    kMapButtonId,
    kAirportsButtonId,
    kStatusBarId,
    kContentsLabelId,
    kContentsListId,
    kScanProgressId,
    // Commands of keys alone.
    kCancelScanCommand,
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
    // The map's window once the player has opened it, else null.
    const MapWindow* Map() const { return map_.get(); }
    // A scan of the scenery folders runs behind the window.
    bool Scanning() const { return scanThread_.joinable(); }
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

    // The map: opened by its button or Ctrl+M, fed the shown areas' airports while it is shown,
    // and selecting in the list the area of a clicked dot.
    void OpenMap();
    void ShowMap();
    void ShowMapSelection();
    void SelectAreaOnMap(std::size_t priority);

    // What the areas hold: the scan behind the window, its mail, the details pane and the
    // Airports dialog (editorcontents_win32.cpp).
    void StartScan();
    void CancelScan() noexcept;
    void TakeScanMail();
    void ShowScanProgress(std::size_t done, std::size_t total);
    void ShowContents();
    void ShowDetails();
    void ActivateDetail(int index);
    void OpenAirports();
    void PlaceScanProgress();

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

    static constexpr UINT kShowMapSelectionMessage = WM_APP + 3;
    std::unique_ptr<MapWindow> map_;
    bool mapSelectionPosted_ = false;
    unsigned mapContents_ = ~0u; // the contentsRevision_ the map's airports come from

    // The scan of the scenery folders, on its own thread; its mail wakes the window.
    static constexpr UINT kScanMailMessage = WM_APP + 2;
    FileSystem& files_;
    std::unique_ptr<ContentScanMailbox> mailbox_;
    std::thread scanThread_;
    std::vector<std::wstring> scanFolders_;
    std::size_t scannedRowCount_ = ~std::size_t(0);
    unsigned contentsRevision_ = 0; // counts the changes of the answers
    HWND scanProgress_ = nullptr;
    Label contentsLabel_;
    HWND contentsList_ = nullptr;
    std::vector<ContentsLine> details_;
};

// The editor program: the window with the system's dialogs, opened on `folderArgument`, and the
// message loop until the window is closed. Returns the exit code.
int RunEditor(HINSTANCE instance, int showCommand, const std::wstring& folderArgument,
              EditorOperations operations) noexcept;
