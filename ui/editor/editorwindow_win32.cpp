// The editor's window and its controls: their creation, their places at every size and DPI, and
// the program's message loop.
#include "ui/editor/editorwindow.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

#include "base/error.h"
#include "base/filesystem.h"
#include "ui/editor/systemeditordesktop.h"
#include "ui/shared/win32helpers.h"

namespace {

constexpr wchar_t kClassName[] = L"SceneryswitchEditor";

// The window's outer size when it opens, and the least sizes of its parts, in design pixels.
constexpr SIZE kOpenSize{1040, 720};
constexpr int kMargin = 8, kGap = 6, kLabelGap = 4;
constexpr int kFilesWidth = 180, kFilterWidth = 200, kLeastListWidth = 280, kLeastListHeight = 120;
constexpr int kLeastFieldWidth = 160, kLeastDetailsHeight = 90;
constexpr int kLeastButtonWidth = 112, kButtonGap = 4, kButtonGroupGap = 12;

struct ButtonDesign {
    int id;
    const wchar_t* text;
    bool startsGroup;
};

// The buttons down the right side, in the tab order and in the order of their identifiers, in
// groups: the edits, saving, the simulator folder, the read-only views' way to a library, and
// what the areas hold.
constexpr ButtonDesign kButtons[] = {
    {kToggleButtonId, L"Turn &on/off", false},
    {kMoveUpButtonId, L"Move &up", false},
    {kMoveDownButtonId, L"Move &down", false},
    {kRemoveButtonId, L"&Remove", false},
    {kAddButtonId, L"&Add\u2026", false},
    {kUndoButtonId, L"U&ndo", true},
    // Every letter of its name is another control's already.
    {kRedoButtonId, L"Redo", false},
    {kSaveButtonId, L"&Save", false},
    {kSaveAsButtonId, L"Sa&ve As\u2026", false},
    {kInstallButtonId, L"&Install", true},
    {kHistoryButtonId, L"&History\u2026", false},
    {kAddToLibraryButtonId, L"Add to librar&y\u2026", true},
    {kMapButtonId, L"&Map\u2026", true},
    {kAirportsButtonId, L"Air&ports\u2026", false},
};

// The area list's columns; Layout shares the list's width out among them.
const std::vector<VirtualListView::Column>& AreaColumns() {
    static const std::vector<VirtualListView::Column> columns{
        {L"Priority", 64, LVCFMT_LEFT}, {L"Title", 200, LVCFMT_LEFT},
        {L"Folder", 200, LVCFMT_LEFT},  {L"Airports", 64, LVCFMT_RIGHT},
        {L"Problem", 220, LVCFMT_LEFT},
    };
    return columns;
}

// The keys that run a command wherever the focus is. Space, Del and Ins belong to the area list
// alone (AreaListKey), as the fields need them for typing.
HACCEL CreateAccelerators() {
    ACCEL keys[] = {
        {FCONTROL | FVIRTKEY, 'S', kSaveButtonId},
        {FCONTROL | FVIRTKEY, 'Z', kUndoButtonId},
        {FCONTROL | FVIRTKEY, 'Y', kRedoButtonId},
        {FCONTROL | FSHIFT | FVIRTKEY, 'Z', kRedoButtonId},
        {FALT | FVIRTKEY, VK_UP, kMoveUpButtonId},
        {FALT | FVIRTKEY, VK_DOWN, kMoveDownButtonId},
        {FCONTROL | FVIRTKEY, 'F', kAirportsButtonId},
        {FVIRTKEY, VK_F5, kRefreshButtonId},
        {FCONTROL | FSHIFT | FVIRTKEY, 'S', kSaveAsButtonId},
        {FCONTROL | FVIRTKEY, 'M', kMapButtonId},
    };
    return CreateAcceleratorTableW(keys, int(std::size(keys)));
}

// The width of a control's text as it draws it, a single "&" taking no room.
int TextWidth(HWND control, HFONT font, const std::wstring& text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT bounds{};
    DrawTextW(dc, text.c_str(), int(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    ReleaseDC(control, dc);
    return bounds.right - bounds.left;
}

int TextHeight(HWND control, HFONT font) {
    const HDC dc = GetDC(control);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

RECT Rect(int left, int top, int width, int height) {
    return RECT{left, top, left + std::max(width, 0), top + std::max(height, 0)};
}

// The system's message font (Segoe UI on Windows, Tahoma under Wine) at 9 points at `dpi`.
HFONT CreateMessageFont(unsigned dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    else
        wcscpy(font.lfFaceName, L"MS Shell Dlg 2");
    font.lfHeight = -MulDiv(9, int(dpi), 72);
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

} // namespace

EditorWindow::EditorWindow(HINSTANCE instance, EditorDesktop& desktop, EditorOperations operations,
                           FileSystem& files)
    : desktop_(desktop), state_(desktop, std::move(operations), files, [this] { BeforeDialog(); }),
      files_(files) {
    // The scan's progress bar, which the program's start does not register.
    INITCOMMONCONTROLSEX progress{sizeof progress, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&progress);
    RegisterWindowClass(instance, kClassName,
                        ObjectWindowProc<EditorWindow, &EditorWindow::HandleMessage>);
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"sceneryswitch editor",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              kOpenSize.cx, kOpenSize.cy, nullptr, nullptr, instance, this);
    if (!window_)
        throw Error("Cannot create the window");
    accelerators_ = CreateAccelerators();
    CreateControls();
    ApplyDpi(WindowDpi(window_));
    // The design's size at the window's DPI, within the screen it opens on.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(window_, nullptr, 0, 0,
                 std::min<int>(Scale(kOpenSize.cx, dpi_), work.right - work.left),
                 std::min<int>(Scale(kOpenSize.cy, dpi_), work.bottom - work.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowState();
}

EditorWindow::~EditorWindow() {
    CancelScan();
    watch_.reset();
    if (window_)
        DestroyWindow(window_);
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    if (font_)
        DeleteObject(font_);
}

void EditorWindow::CreateControls() {
    // Creation order is the tab order, and each label comes just before the control its
    // mnemonic reaches.
    folderLabel_.Attach(
        CreateControl(window_, WC_STATICW, L"Simulator &folder:", SS_LEFT, kFolderLabelId));
    folderEdit_.Attach(CreateControl(window_, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL,
                                     kFolderEditId, WS_EX_CLIENTEDGE));
    SetWindowSubclass(folderEdit_.Handle(), FolderEditProc, 0, reinterpret_cast<DWORD_PTR>(this));
    browseButton_.Attach(CreateControl(window_, WC_BUTTONW, L"&Browse\u2026",
                                       WS_TABSTOP | BS_PUSHBUTTON, kBrowseButtonId));
    // F5 is its key; its letters are taken by the labels' mnemonics.
    refreshButton_.Attach(CreateControl(window_, WC_BUTTONW, L"Refresh", WS_TABSTOP | BS_PUSHBUTTON,
                                        kRefreshButtonId));
    // Library names may hold "&": shown as they are.
    statusLine_.Attach(CreateControl(window_, WC_STATICW, L"",
                                     SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kStatusLineId));
    filesLabel_.Attach(CreateControl(window_, WC_STATICW, L"Fi&les:", SS_LEFT, kFilesLabelId));
    filesList_.Attach(CreateControl(window_, WC_LISTBOXW, L"",
                                    WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                    kFilesListId, WS_EX_CLIENTEDGE));
    filterLabel_.Attach(CreateControl(window_, WC_STATICW, L"Fil&ter:", SS_LEFT, kFilterLabelId));
    filterEdit_.Attach(CreateControl(window_, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL,
                                     kFilterEditId, WS_EX_CLIENTEDGE));
    areasLabel_.Attach(CreateControl(window_, WC_STATICW, L"Ar&eas:", SS_LEFT, kAreasLabelId));
    areaList_.Attach(CreateControl(window_, WC_LISTVIEWW, L"",
                                   WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                                   kAreaListId, WS_EX_CLIENTEDGE));
    areaList_.Initialize(AreaColumns(), LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES |
                                            LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    // The check boxes are the rows' Active: asked for with the rest of each row.
    ListView_SetCallbackMask(areaList_.Handle(), LVIS_STATEIMAGEMASK);
    SetWindowSubclass(areaList_.Handle(), AreaListProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // The selected area's contents, below the list.
    contentsLabel_.Attach(CreateControl(window_, WC_STATICW, L"&Contents of the selected area:",
                                        SS_LEFT, kContentsLabelId));
    contentsList_ = CreateControl(window_, WC_LISTVIEWW, L"",
                                  WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                      LVS_NOSORTHEADER,
                                  kContentsListId, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(contentsList_,
                                      LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
    for (const auto& [title, width] : {std::pair{L"Item", 120}, std::pair{L"What it holds", 400}}) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(title);
        column.cx = width;
        ListView_InsertColumn(contentsList_, width == 120 ? 0 : 1, &column);
    }
    for (const ButtonDesign& design : kButtons) {
        buttons_.emplace_back();
        buttons_.back().Attach(
            CreateControl(window_, WC_BUTTONW, design.text, WS_TABSTOP | BS_PUSHBUTTON, design.id));
    }
    statusBar_.Attach(CreateControl(window_, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, kStatusBarId));
    scanProgress_ =
        CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, statusBar_.Handle(),
                        HMENU(INT_PTR(kScanProgressId)), nullptr, nullptr);
}

void EditorWindow::ApplyDpi(unsigned dpi) {
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    const HFONT oldFont = font_;
    font_ = CreateMessageFont(dpi);
    for (const HWND child :
         {folderLabel_.Handle(), folderEdit_.Handle(), browseButton_.Handle(),
          refreshButton_.Handle(), statusLine_.Handle(), filesLabel_.Handle(), filesList_.Handle(),
          filterLabel_.Handle(), filterEdit_.Handle(), areasLabel_.Handle(), areaList_.Handle(),
          statusBar_.Handle(), contentsLabel_.Handle(), contentsList_})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (const Button& button : buttons_)
        button.SetFont(font_);
    if (oldFont)
        DeleteObject(oldFont);
    // The list box's rows follow the font.
    SendMessageW(filesList_.Handle(), LB_SETITEMHEIGHT, 0,
                 TextHeight(filesList_.Handle(), font_) + Scale(2, dpi));
    Layout();
    InvalidateRect(window_, nullptr, TRUE);
}

// The sizes the layout takes from the font, the DPI and the controls' texts.
struct EditorWindow::Measures {
    int margin, gap, labelGap, textHeight, editHeight, buttonHeight;
    int folderLabelWidth, browseWidth, refreshWidth, filesWidth, buttonWidth;
    int areasLabelWidth, filterLabelWidth;
    int buttonsHeight; // the column of buttons, from its top to its last button's foot
};

EditorWindow::Measures EditorWindow::Measure() const {
    const auto S = [this](int value) {
        return Scale(value, dpi_);
    };
    const auto textWidth = [this](const Control& control) {
        return TextWidth(control.Handle(), font_, control.Text());
    };
    Measures m{};
    m.margin = S(kMargin);
    m.gap = S(kGap);
    m.labelGap = S(kLabelGap);
    m.textHeight = TextHeight(window_, font_);
    m.editHeight = m.textHeight + S(8);
    m.buttonHeight = m.editHeight + S(2);
    m.folderLabelWidth = textWidth(folderLabel_);
    m.browseWidth = std::max(S(80), textWidth(browseButton_) + S(24));
    m.refreshWidth = std::max(S(80), textWidth(refreshButton_) + S(24));
    m.filesWidth = S(kFilesWidth);
    m.buttonWidth = S(kLeastButtonWidth);
    for (const Button& button : buttons_)
        m.buttonWidth = std::max(m.buttonWidth, textWidth(button) + S(24));
    m.areasLabelWidth = textWidth(areasLabel_);
    m.filterLabelWidth = textWidth(filterLabel_);
    m.buttonsHeight = 0;
    for (size_t i = 0; i < buttons_.size(); ++i)
        m.buttonsHeight += (i ? S(kButtonGap) : 0) +
                           (kButtons[i].startsGroup ? S(kButtonGroupGap) - S(kButtonGap) : 0) +
                           m.buttonHeight;
    return m;
}

SIZE EditorWindow::LeastClientSize() const {
    const Measures m = Measure();
    const auto S = [this](int value) {
        return Scale(value, dpi_);
    };
    // The folder row, and the three columns with the area list at its least width.
    const int folderRow = 2 * m.margin + m.folderLabelWidth + m.gap + S(kLeastFieldWidth) + m.gap +
                          m.browseWidth + m.gap + m.refreshWidth;
    const int columns =
        2 * m.margin + m.filesWidth + m.gap + S(kLeastListWidth) + m.gap + m.buttonWidth;
    // Above the lists: the folder row, the status line and the labels' row.
    const int listsTop =
        m.margin + m.buttonHeight + m.gap + m.textHeight + m.gap + m.editHeight + m.labelGap;
    // The area list at its least height, and under it the contents pane at its own.
    const int lists =
        S(kLeastListHeight) + m.gap + m.textHeight + m.labelGap + S(kLeastDetailsHeight);
    const int height = listsTop + std::max(m.buttonsHeight, lists) + m.margin + statusBar_.Height();
    return SIZE{std::max(folderRow, columns), height};
}

void EditorWindow::Layout() {
    if (!font_)
        return;
    RECT client;
    GetClientRect(window_, &client);
    const auto S = [this](int value) {
        return Scale(value, dpi_);
    };
    const Measures m = Measure();
    const int width = client.right, margin = m.margin, gap = m.gap;
    const int textHeight = m.textHeight, editHeight = m.editHeight, buttonHeight = m.buttonHeight;

    statusBar_.FitToParent();
    const int footTop = client.bottom - statusBar_.Height();
    statusBar_.SetParts({std::max(S(380), width / 2), std::max(S(380), width / 2) + S(330), -1});
    PlaceScanProgress();

    // The folder row: label, field, Browse, Refresh.
    int top = margin;
    const int rowMiddle = top + buttonHeight / 2;
    const int labelWidth = m.folderLabelWidth;
    folderLabel_.Place(Rect(margin, rowMiddle - textHeight / 2, labelWidth, textHeight));
    const int refreshLeft = width - margin - m.refreshWidth;
    refreshButton_.Place(Rect(refreshLeft, top, m.refreshWidth, buttonHeight));
    const int browseLeft = refreshLeft - gap - m.browseWidth;
    browseButton_.Place(Rect(browseLeft, top, m.browseWidth, buttonHeight));
    const int fieldLeft = margin + labelWidth + gap;
    folderEdit_.Place(
        Rect(fieldLeft, rowMiddle - editHeight / 2, browseLeft - gap - fieldLeft, editHeight));
    top += buttonHeight + gap;
    statusLine_.Place(Rect(margin, top, width - 2 * margin, textHeight));
    top += textHeight + gap;

    // Three columns: the files, the areas with their filter, the buttons.
    const int buttonWidth = m.buttonWidth;
    const int buttonsLeft = width - margin - buttonWidth;
    const int filesWidth = m.filesWidth;
    const int areasLeft = margin + filesWidth + gap;
    const int areasRight = buttonsLeft - gap;
    const int bottom = footTop - margin;

    const int headMiddle = top + editHeight / 2;
    filesLabel_.Place(Rect(margin, headMiddle - textHeight / 2,
                           TextWidth(filesLabel_.Handle(), font_, filesLabel_.Text()), textHeight));
    areasLabel_.Place(Rect(areasLeft, headMiddle - textHeight / 2, m.areasLabelWidth, textHeight));
    // The filter takes half the list's width at most, and leaves room for the areas' label.
    const int filterWidth = std::min(
        {S(kFilterWidth), (areasRight - areasLeft) / 2,
         areasRight - areasLeft - m.areasLabelWidth - gap - m.filterLabelWidth - m.labelGap});
    const int filterLeft = areasRight - filterWidth;
    filterEdit_.Place(Rect(filterLeft, top, filterWidth, editHeight));
    filterLabel_.Place(Rect(filterLeft - m.labelGap - m.filterLabelWidth,
                            headMiddle - textHeight / 2, m.filterLabelWidth, textHeight));
    top += editHeight + m.labelGap;

    filesList_.Place(Rect(margin, top, filesWidth, bottom - top));
    // The area list above, the selected area's contents below it.
    const int detailsHeight = std::max((bottom - top) * 2 / 5, S(kLeastDetailsHeight));
    const int listBottom = bottom - detailsHeight - textHeight - S(kLabelGap) - gap;
    areaList_.Place(Rect(areasLeft, top, areasRight - areasLeft, listBottom - top));
    contentsLabel_.Place(Rect(areasLeft, listBottom + gap,
                              TextWidth(contentsLabel_.Handle(), font_, contentsLabel_.Text()),
                              textHeight));
    const int detailsTop = listBottom + gap + textHeight + S(kLabelGap);
    MoveWindow(contentsList_, areasLeft, detailsTop, areasRight - areasLeft,
               std::max(bottom - detailsTop, 0), TRUE);
    ListView_SetColumnWidth(contentsList_, 0, S(130));
    ListView_SetColumnWidth(contentsList_, 1,
                            std::max<int>(areasRight - areasLeft - S(154), S(100)));
    // Priority and Airports keep their widths; Title, Folder and Problem share the rest, beside
    // the scroll bar.
    RECT inside;
    GetClientRect(areaList_.Handle(), &inside);
    const std::vector<VirtualListView::Column>& columns = AreaColumns();
    const int fixed = S(columns[0].width) + S(columns[3].width);
    const int shared = std::max<int>(inside.right - fixed - S(18), S(240));
    areaList_.SetColumnWidths({S(columns[0].width), shared * 3 / 10, shared * 3 / 10,
                               S(columns[3].width), shared - 2 * (shared * 3 / 10)});
    int buttonTop = top;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (kButtons[i].startsGroup)
            buttonTop += S(kButtonGroupGap) - S(kButtonGap);
        buttons_[i].Place(Rect(buttonsLeft, buttonTop, buttonWidth, buttonHeight));
        buttonTop += buttonHeight + S(kButtonGap);
    }
}

void EditorWindow::Open(const std::wstring& folderArgument, int showCommand) {
    showCommand_ = showCommand;
    Run([&] { state_.Open(folderArgument); });
    resetRows_ = true;
    ShowState();
    if (!IsWindowVisible(window_))
        ShowWindow(window_, showCommand);
    if (IsWindowVisible(window_)) {
        areaList_.Focus();
        UpdateWindow(window_);
    }
}

bool EditorWindow::PreTranslate(MSG& message) {
    if (!window_)
        return false;
    // The map's keys are its own: its arrows pan, and no key edits the list behind it.
    if (map_ && map_->Handle() &&
        (message.hwnd == map_->Handle() || IsChild(map_->Handle(), message.hwnd)))
        return false;
    // Alt+Down in the folder field opens the folder dialog, as in the switch window.
    const bool folderDialogKey = message.message == WM_SYSKEYDOWN && message.wParam == VK_DOWN &&
                                 message.hwnd == folderEdit_.Handle();
    if (message.message == WM_SYSKEYDOWN && message.wParam == VK_MENU)
        altKeyTaken_ = false; // a new press of Alt
    if (!folderDialogKey && TranslateAcceleratorW(window_, accelerators_, &message)) {
        altKeyTaken_ = message.message == WM_SYSKEYDOWN;
        return true;
    }
    return IsDialogMessageW(window_, &message);
}

int RunEditor(HINSTANCE instance, int showCommand, const std::wstring& folderArgument,
              EditorOperations operations) noexcept {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    int exitCode = 1;
    SystemEditorDesktop desktop;
    try {
        EditorWindow window(instance, desktop, std::move(operations), SystemFileSystem());
        window.EndProgramOnClose();
        desktop.SetOwner(window.Handle());
        window.Open(folderArgument, showCommand);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!window.PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        exitCode = int(message.wParam);
    } catch (...) {
        // Before the window's dispatch exists, and with no window left to own the box.
        desktop.SetOwner(nullptr);
        ShowEscapedError(desktop);
    }
    CoUninitialize();
    return exitCode;
}
