// Routes the window's and its controls' messages to EditorState's handlers: commands, keys, the
// area list's questions for its rows and their colours, and dragging rows.
#include "ui/editor/editorwindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>

#include "base/text.h"
#include "ui/editor/systemeditordesktop.h"
#include "ui/shared/win32helpers.h"

namespace {

// Rows with a problem: dark red on pale red, and the Problem column says what it is.
constexpr COLORREF kProblemText = RGB(150, 0, 0);
constexpr COLORREF kProblemBackground = RGB(255, 226, 226);

// The commands of the area list's menu, with their keys.
struct MenuItem {
    int id; // 0 for a separator
    const wchar_t* text;
};
constexpr MenuItem kAreaMenu[] = {
    {kToggleButtonId, L"Turn &on/off\tSpace"},
    {kMoveUpButtonId, L"Move &up\tAlt+Up"},
    {kMoveDownButtonId, L"Move &down\tAlt+Down"},
    {kRemoveButtonId, L"&Remove\tDel"},
    {kAddButtonId, L"&Add\u2026\tIns"},
    {0, nullptr},
    {kUndoButtonId, L"U&ndo\tCtrl+Z"},
    {kRedoButtonId, L"Redo\tCtrl+Y"},
    {kSaveButtonId, L"&Save\tCtrl+S"},
    {kSaveAsButtonId, L"Sa&ve As\u2026\tCtrl+Shift+S"},
    {0, nullptr},
    {kAddToLibraryButtonId, L"Add to librar&y\u2026"},
};

// The window's outer size for a client area of `rect`, with the frame at `dpi` where Windows
// can size it so (10 from version 1607 on), else at the system's DPI.
void AdjustWindowRectForDpi(RECT& rect, LONG style, LONG extendedStyle, unsigned dpi) {
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<Adjust>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!adjustForDpi || !adjustForDpi(&rect, DWORD(style), FALSE, DWORD(extendedStyle), UINT(dpi)))
        AdjustWindowRectEx(&rect, DWORD(style), FALSE, DWORD(extendedStyle));
}

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshDelay = 200; // ms

bool KeyDown(int key) {
    return GetKeyState(key) < 0;
}

void CopyText(const std::wstring& text, wchar_t* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return;
    const size_t size = std::min(text.size(), size_t(capacity - 1));
    std::wmemcpy(buffer, text.data(), size);
    buffer[size] = L'\0';
}

} // namespace

LRESULT EditorWindow::HandleMessage(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept {
    if (message == WM_NCCREATE)
        window_ = window;
    try {
        return Handle(message, wParam, lParam);
    } catch (...) {
        ShowEscapedError();
        return 0;
    }
}

LRESULT EditorWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kShowMapSelectionMessage:
        mapSelectionPosted_ = false;
        ShowMapSelection();
        ShowDetails();
        return 0;
    case kScanMailMessage:
        TakeScanMail();
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kFilesListId) {
            if (code == LBN_SELCHANGE && filesList_.Selection() >= 0) {
                const auto file = std::size_t(filesList_.Selection());
                Run([&] { state_.SelectFile(file); });
            }
        } else if (id == kFilterEditId) {
            if (code == EN_CHANGE && !showing_) {
                const std::wstring text = filterEdit_.Text();
                resetRows_ = true;
                Run([&] { state_.SetFilter(text); });
            }
        } else if (id == kFolderEditId) {
            // Typing in the field changes nothing until Enter.
        } else if (id == IDOK) {
            // Enter: in the folder field it opens the folder typed there; in the filter it goes
            // on to the rows found.
            if (folderEdit_.HasFocus()) {
                const std::wstring folder = folderEdit_.Text();
                Run([&] { state_.ChangeFolder(folder); });
            } else if (filterEdit_.HasFocus()) {
                areaList_.Focus();
                if (state_.RowCount() && areaList_.SelectedRows().empty())
                    areaList_.SelectRows({0});
            }
        } else if (id == IDCANCEL) {
            // Esc in the filter empties it; elsewhere it stops a scan.
            if (filterEdit_.HasFocus() && !filterEdit_.Text().empty())
                SetWindowTextW(filterEdit_.Handle(), L"");
            else
                Command(kCancelScanCommand);
        } else if (code == BN_CLICKED || code == 1) { // a button, a key or the menu
            Command(id);
        }
        return 0;
    }
    case WM_NOTIFY:
        return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case kFolderChangedMessage:
        // A write or a copy comes as several changes: the view follows once they calm down.
        SetTimer(window_, kRefreshTimer, kRefreshDelay, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kRefreshTimer) {
            // While a handler runs (its dialog's loop brought the timer), the timer comes again.
            if (!running_) {
                KillTimer(window_, kRefreshTimer);
                Run([&] { state_.Refresh(); });
            }
            return 0;
        }
        break;
    case WM_NEXTDLGCTL: {
        // The keyboard navigation (Tab, Shift+Tab, a label's mnemonic) asks this window, as it
        // would ask a dialog, to move the focus: to the control given, or the next or previous.
        HWND next = reinterpret_cast<HWND>(wParam);
        if (!LOWORD(lParam))
            next = GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
        if (next && IsChild(window_, next)) {
            SetFocus(next);
            // A field reached by the keyboard has its text selected, to type over.
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == areaList_.Handle()) {
            ShowAreaMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            Layout();
        // Maximised or restored, the window changes size at once: every control is drawn anew,
        // where the moved ones would otherwise stay blank until each is painted for another
        // reason.
        if (wParam == SIZE_MAXIMIZED || (wParam == SIZE_RESTORED && maximized_))
            RedrawWindow(window_, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        maximized_ = wParam == SIZE_MAXIMIZED;
        return 0;
    case WM_GETMINMAXINFO:
        if (dpi_ && font_) {
            const SIZE least = LeastClientSize();
            RECT frame{0, 0, least.cx, least.cy};
            AdjustWindowRectForDpi(frame, GetWindowLongW(window_, GWL_STYLE),
                                   GetWindowLongW(window_, GWL_EXSTYLE), dpi_);
            auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
            limits.ptMinTrackSize = POINT{frame.right - frame.left, frame.bottom - frame.top};
        }
        return 0;
    case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        ApplyDpi(HIWORD(wParam));
        SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        if (KeepFocusAcrossActivation(window_, wParam, lastFocus_))
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (dragging_) {
            Drag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (dragging_) {
            EndDrag(true);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (dragging_)
            EndDrag(false);
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && altKeyTaken_) {
            altKeyTaken_ = false;
            return 0;
        }
        break;
    case WM_CLOSE: {
        bool close = false;
        Run([&] { close = state_.CloseQuery(); });
        if (close)
            DestroyWindow(window_);
        return 0;
    }
    case WM_NCDESTROY:
        window_ = nullptr;
        if (endsProgram_)
            PostQuitMessage(0);
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void EditorWindow::Command(int id) {
    // A key or the menu may ask for a command whose button is disabled: it does nothing then.
    if (id >= kToggleButtonId && id < kToggleButtonId + int(buttons_.size()) &&
        !buttons_[size_t(id - kToggleButtonId)].Enabled())
        return;
    std::vector<std::size_t> rows = areaList_.SelectedRows();
    if (rows.empty() && areaList_.FocusedRow() >= 0)
        rows.push_back(std::size_t(areaList_.FocusedRow()));
    std::vector<std::size_t> moved;
    switch (id) {
    case kBrowseButtonId:
        Run([&] { state_.Browse(); });
        break;
    case kToggleButtonId:
        if (!rows.empty())
            Run([&] { state_.ToggleActive(rows); });
        break;
    case kMoveUpButtonId:
    case kMoveDownButtonId:
        if (rows.empty())
            break;
        Run([&] { moved = id == kMoveUpButtonId ? state_.MoveUp(rows) : state_.MoveDown(rows); });
        areaList_.SelectRows(moved);
        break;
    case kRemoveButtonId:
        if (rows.empty())
            break;
        Run([&] { state_.Remove(rows); });
        // The row that took the first removed one's place, so that Del can go on.
        if (const std::size_t count = state_.RowCount())
            areaList_.SelectRows(
                {std::min(*std::min_element(rows.begin(), rows.end()), count - 1)});
        break;
    case kAddButtonId: {
        const std::size_t before = state_.RowCount();
        Run([&] { state_.AddAreas(); });
        // The added areas stand at the top, the highest priority, unless the filter hides them.
        const std::size_t after = state_.RowCount();
        if (after > before && state_.Filter().empty()) {
            std::vector<std::size_t> added(after - before);
            for (std::size_t i = 0; i < added.size(); ++i)
                added[i] = i;
            areaList_.SelectRows(added);
        }
        break;
    }
    case kUndoButtonId:
        // The selected areas stay selected where they stand now.
        Run([&] { moved = state_.Undo(rows); });
        areaList_.SelectRows(moved);
        break;
    case kRedoButtonId:
        Run([&] { moved = state_.Redo(rows); });
        areaList_.SelectRows(moved);
        break;
    case kSaveButtonId:
        Run([&] { state_.Save(); });
        break;
    case kInstallButtonId:
        Run([&] { state_.Install(); });
        break;
    case kHistoryButtonId:
        Run([&] { state_.ShowHistory(); });
        break;
    case kSaveAsButtonId:
        Run([&] { state_.SaveAs(areaList_.SelectedRows()); });
        break;
    case kAddToLibraryButtonId:
        Run([&] { state_.AddToLibrary(areaList_.SelectedRows()); });
        break;
    case kRefreshButtonId:
        // Refresh reads the scenery folders again too; the cache keeps that quick.
        CancelScan();
        state_.ForgetContents();
        scannedRowCount_ = ~std::size_t(0);
        Run([&] { state_.Refresh(); });
        break;
    case kCancelScanCommand:
        if (Scanning()) {
            CancelScan();
            ShowWindow(scanProgress_, SW_HIDE);
            statusBar_.SetPartText(1, L"Stopped reading the scenery files; F5 reads them");
            ShowContents();
        }
        break;
    case kAirportsButtonId:
        OpenAirports();
        break;
    case kMapButtonId:
        OpenMap();
        break;
    }
}

void EditorWindow::OpenMap() {
    if (!map_)
        map_ = std::make_unique<MapWindow>(
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), window_,
            [this](std::size_t priority) { SelectAreaOnMap(priority); });
    map_->Show();
    ShowMap();
}

void EditorWindow::ShowMap() {
    if (!map_ || !map_->Visible())
        return;
    // What the scan read, worked out from memory after each edit: set again only when the answers
    // changed, as the map redraws its dots from scratch.
    if (mapContents_ != contentsRevision_) {
        mapContents_ = contentsRevision_;
        map_->SetAirports(state_.MapAirports());
    }
    ShowMapSelection();
}

void EditorWindow::ShowMapSelection() {
    if (!map_ || !map_->Visible())
        return;
    std::vector<std::size_t> priorities;
    for (const std::size_t row : areaList_.SelectedRows())
        if (row < state_.RowCount())
            priorities.push_back(CachedRow(row).priority);
    map_->SelectAreas(priorities);
}

void EditorWindow::SelectAreaOnMap(std::size_t priority) {
    const auto find = [&]() -> std::optional<std::size_t> {
        for (std::size_t row = 0, count = state_.RowCount(); row < count; ++row)
            if (state_.Row(row).priority == priority)
                return row;
        return std::nullopt;
    };
    std::optional<std::size_t> row = find();
    if (!row && !state_.Filter().empty()) {
        // The filter hides the area: the whole list again.
        resetRows_ = true;
        Run([&] { state_.SetFilter(L""); });
        row = find();
    }
    if (row)
        areaList_.SelectRows({*row});
}

void EditorWindow::Run(const std::function<void()>& handler) noexcept {
    const bool wasRunning = running_;
    running_ = true;
    try {
        cachedRowIndex_.reset();
        handler();
    } catch (...) {
        ShowEscapedError();
    }
    running_ = wasRunning;
    try {
        ShowState();
    } catch (...) {
    }
}

LRESULT EditorWindow::HandleNotify(const NMHDR& header) {
    if (header.idFrom == kContentsListId) {
        // A double-click or Enter on an airport selects the area whose copy FS9 shows.
        if (header.code == LVN_ITEMACTIVATE)
            ActivateDetail(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
        return 0;
    }
    if (header.idFrom != kAreaListId)
        return 0;
    switch (header.code) {
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
        areaList_.TakeStateChange(header);
        // Once for a whole change of the selection, which notifies row by row: the map and the
        // details pane follow it.
        if (!mapSelectionPosted_)
            mapSelectionPosted_ = PostMessageW(window_, kShowMapSelectionMessage, 0, 0);
        return 0;
    case LVN_GETDISPINFOW:
        AreaListDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        return 0;
    case NM_CUSTOMDRAW:
        return AreaListCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header)));
    case LVN_BEGINDRAG:
        BeginDrag();
        return 0;
    case LVN_ODFINDITEMW: {
        // Typing on the list goes to the next row whose title starts with what was typed.
        const auto& find = reinterpret_cast<const NMLVFINDITEMW&>(header);
        if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz)
            return -1;
        const std::wstring_view typed(find.lvfi.psz);
        const std::size_t count = state_.RowCount();
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t row = (std::size_t(std::max(find.iStart, 0)) + step) % count;
            const std::wstring title = state_.Row(row).title;
            if (title.size() >= typed.size() &&
                SameTextIgnoringCase(std::wstring_view(title).substr(0, typed.size()), typed))
                return LRESULT(row);
        }
        return -1;
    }
    }
    return 0;
}

const AreaRow& EditorWindow::CachedRow(std::size_t row) {
    if (cachedRowIndex_ != row) {
        cachedRow_ = state_.Row(row);
        cachedRowIndex_ = row;
    }
    return cachedRow_;
}

void EditorWindow::AreaListDisplayInfo(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (item.iItem < 0 || std::size_t(item.iItem) >= state_.RowCount())
        return;
    const AreaRow& row = CachedRow(std::size_t(item.iItem));
    if (item.mask & LVIF_TEXT) {
        switch (item.iSubItem) {
        case 0:
            CopyText(std::to_wstring(row.priority), item.pszText, item.cchTextMax);
            break;
        case 1:
            CopyText(row.title, item.pszText, item.cchTextMax);
            break;
        case 2:
            CopyText(row.folder, item.pszText, item.cchTextMax);
            break;
        case 3: {
            const std::optional<std::size_t> airports = state_.RowAirports(std::size_t(item.iItem));
            CopyText(airports ? std::to_wstring(*airports) : std::wstring(), item.pszText,
                     item.cchTextMax);
            break;
        }
        case 4:
            CopyText(state_.RowProblemText(std::size_t(item.iItem)), item.pszText, item.cchTextMax);
            break;
        }
    }
    if ((item.mask & LVIF_STATE) && item.iSubItem == 0) {
        item.state =
            (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(row.active ? 2 : 1);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

LRESULT EditorWindow::AreaListCustomDraw(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const auto index = std::size_t(draw.nmcd.dwItemSpec);
        const std::size_t count = state_.RowCount();
        if (index >= count)
            return CDRF_DODEFAULT;
        const AreaRow& row = CachedRow(index);
        if (row.problem != AreaProblemKind::None || !state_.RowProblemText(index).empty()) {
            draw.clrText = kProblemText;
            draw.clrTextBk = kProblemBackground;
        } else if (!row.active) {
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
        }
        LRESULT result = CDRF_NEWFONT;
        // The insertion mark where dragged rows would land, above the row (below the last one):
        // drawn here too, as a list in report view (and Wine's in any view) may not draw the
        // mark set on it.
        if (dragging_ && (int(index) == dropRow_ || (dropRow_ == int(count) && index + 1 == count)))
            result |= CDRF_NOTIFYPOSTPAINT;
        return result;
    }
    case CDDS_ITEMPOSTPAINT: {
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        SendMessageW(areaList_.Handle(), LVM_GETITEMRECT, draw.nmcd.dwItemSpec,
                     reinterpret_cast<LPARAM>(&bounds));
        const int thickness = Scale(2, dpi_);
        const int y =
            int(draw.nmcd.dwItemSpec) == dropRow_ ? bounds.top : bounds.bottom - thickness;
        RECT line{bounds.left, y, bounds.right, y + thickness};
        FillRect(draw.nmcd.hdc, &line, GetSysColorBrush(COLOR_HOTLIGHT));
        return CDRF_DODEFAULT;
    }
    }
    return CDRF_DODEFAULT;
}

bool EditorWindow::AreaListKey(UINT message, WPARAM key) {
    if (message != WM_KEYDOWN)
        return false;
    const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    if (dragging_ && key == VK_ESCAPE) {
        EndDrag(false);
        return true;
    }
    if (control && key == 'A') {
        areaList_.SelectAll();
        return true;
    }
    if (control || shift)
        return false;
    switch (key) {
    case VK_SPACE:
        Command(kToggleButtonId);
        return true;
    case VK_DELETE:
        Command(kRemoveButtonId);
        return true;
    case VK_INSERT:
        Command(kAddButtonId);
        return true;
    }
    return false;
}

LRESULT CALLBACK EditorWindow::AreaListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<EditorWindow*>(data);
    try {
        switch (message) {
        case WM_KEYDOWN:
            if (self->AreaListKey(message, wParam))
                return 0;
            break;
        case WM_CHAR:
            // Space turns rows on and off; it is no text to search for.
            if (wParam == L' ')
                return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // A click on a check box turns that row's area on or off, whatever is selected.
            bool onCheckBox = false;
            const int row = self->areaList_.RowAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                                                  &onCheckBox);
            if (onCheckBox) {
                SetFocus(list);
                if (self->buttons_.front().Enabled())
                    self->Run([&] { self->state_.ToggleActive({std::size_t(row)}); });
                return 0;
            }
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(list, AreaListProc, 0);
            break;
        }
    } catch (...) {
        self->ShowEscapedError();
        return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

LRESULT CALLBACK EditorWindow::FolderEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<EditorWindow*>(data);
    try {
        switch (message) {
        case WM_SYSKEYDOWN:
            // Alt+Down opens the folder dialog, as in the switch window.
            if (wParam == VK_DOWN) {
                self->Command(kBrowseButtonId);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, FolderEditProc, 0);
            break;
        }
    } catch (...) {
        self->ShowEscapedError();
        return 0;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

void EditorWindow::ShowAreaMenu(POINT screen) {
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard (the menu key, Shift+F10): at the focused row, else the list's corner.
        RECT place{};
        const int row = areaList_.FocusedRow();
        if (row < 0 || !ListView_GetItemRect(areaList_.Handle(), row, &place, LVIR_LABEL))
            GetClientRect(areaList_.Handle(), &place);
        screen = POINT{place.left, place.bottom};
        ClientToScreen(areaList_.Handle(), &screen);
    }
    const HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    for (const MenuItem& item : kAreaMenu) {
        if (!item.id) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const bool enabled = buttons_[size_t(item.id - kToggleButtonId)].Enabled();
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), UINT_PTR(item.id),
                    item.text);
    }
    const int chosen = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y,
                                          0, window_, nullptr));
    DestroyMenu(menu);
    if (chosen)
        Command(chosen);
}

void EditorWindow::BeginDrag() {
    if (!buttons_[size_t(kMoveUpButtonId - kToggleButtonId)].Enabled())
        return;
    draggedRows_ = areaList_.SelectedRows();
    if (draggedRows_.empty())
        return;
    dragging_ = true;
    dropRow_ = -1;
    SetCapture(window_);
}

void EditorWindow::Drag(POINT client) {
    POINT point = client;
    MapWindowPoints(window_, areaList_.Handle(), &point, 1);
    RECT inside;
    GetClientRect(areaList_.Handle(), &inside);
    // Near the top or bottom edge, the list scrolls a row at a time.
    const int rowHeight = HIWORD(ListView_GetItemSpacing(areaList_.Handle(), TRUE));
    const HWND header = ListView_GetHeader(areaList_.Handle());
    RECT headerRect{};
    GetWindowRect(header, &headerRect);
    const int top = headerRect.bottom - headerRect.top;
    if (point.y < top + rowHeight / 2)
        ListView_Scroll(areaList_.Handle(), 0, -rowHeight);
    else if (point.y > inside.bottom - rowHeight / 2)
        ListView_Scroll(areaList_.Handle(), 0, rowHeight);

    const int count = int(state_.RowCount());
    int target = areaList_.RowAt(point);
    if (target >= 0) {
        RECT bounds{};
        ListView_GetItemRect(areaList_.Handle(), target, &bounds, LVIR_BOUNDS);
        if (point.y > (bounds.top + bounds.bottom) / 2)
            ++target;
    } else if (point.y >= top) {
        // Below the last row: to the bottom.
        RECT last{};
        if (count > 0 && ListView_GetItemRect(areaList_.Handle(), count - 1, &last, LVIR_BOUNDS) &&
            point.y > last.bottom)
            target = count;
    }
    if (target != dropRow_) {
        dropRow_ = target;
        areaList_.SetInsertMark(target);
        areaList_.RepaintRows();
    }
}

void EditorWindow::EndDrag(bool drop) {
    dragging_ = false;
    if (GetCapture() == window_)
        ReleaseCapture();
    const int target = dropRow_;
    dropRow_ = -1;
    areaList_.SetInsertMark(-1);
    areaList_.RepaintRows();
    if (!drop || target < 0)
        return;
    std::vector<std::size_t> moved;
    Run([&] { moved = state_.MoveTo(draggedRows_, std::size_t(target)); });
    areaList_.SelectRows(moved);
}
