// What the areas hold, in the window: the scan on a thread of its own, whose mail the window takes
// as it arrives; the details pane; and the Airports dialog.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "base/error.h"
#include "base/knownpaths.h"
#include "ui/editor/editorwindow.h"
#include "ui/shared/win32helpers.h"

namespace {

// The same grouping for window text: 1234567 becomes "1,234,567".
std::wstring Grouped(std::size_t number) {
    std::wstring digits = std::to_wstring(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, L',');
    return digits;
}

// Copies `text` into a list view's buffer, cut short to fit.
void CopyCell(const std::wstring& text, wchar_t* buffer, int capacity) {
    if (!buffer || capacity <= 0)
        return;
    // Leaves room for the terminator: with capacity 5, "EGLL12" is cut to "EGLL".
    const std::size_t length = std::min(text.size(), std::size_t(capacity - 1));
    text.copy(buffer, length);
    buffer[length] = L'\0';
}

std::wstring Fixed(double value, int decimals) {
    wchar_t text[48];
    // Wide %.*f: (-0.46194, 4) gives "-0.4619".
    std::swprintf(text, std::size(text), L"%.*f", decimals, value);
    return text;
}

} // namespace

// Does nothing while a scan runs, before the window exists, or when every folder is known or
// already asked for. The folders handed out are now marked asked, so a path that starts no thread
// has to unask them.
void EditorWindow::StartScan() {
    if (Scanning() || !window_)
        return;
    std::vector<std::wstring> folders = state_.ContentsWanted();
    if (folders.empty())
        return;
    // Where the scan may find or keep cached contents, from the simulator folder and the local
    // application data folder.
    const std::vector<std::wstring> places =
        ContentCachePlaces(state_.Folder(), LocalAppDataFolder());
    const HWND window = window_;
    // The mailbox exists before the thread starts, because the thread reads *mailbox_. Its
    // callback captures the window handle by value and posts kScanMailMessage to it.
    mailbox_ = std::make_unique<ContentScanMailbox>(
        [window] { PostMessageW(window, kScanMailMessage, 0, 0); });
    scanFolders_ = std::move(folders);
    ShowScanProgress(0, 0);
    try {
        // The thread gets its own copies of places and folders; scanFolders_ stays behind, so the
        // folders never delivered can be unasked afterwards.
        scanThread_ = std::thread([this, places, folders = scanFolders_] {
            RunContentScan(files_, folders, places, *mailbox_);
        });
    } catch (...) {
        // No thread: the areas stay unread and are asked for again next time.
        state_.ContentsUnasked(scanFolders_);
        scanFolders_.clear();
        mailbox_.reset();
        ShowWindow(scanProgress_, SW_HIDE);
        // Rethrown after the state is restored to no scan.
        throw;
    }
}

// Cancels and then joins before anything else, so the thread no longer uses mailbox_ by the time
// it is reset. Mail still in the mailbox is dropped with it. Every folder of the scan is unasked:
// those already taken lost their mark in Take, and the rest are asked for again next time.
void EditorWindow::CancelScan() noexcept {
    if (!Scanning())
        return;
    mailbox_->Cancel();
    scanThread_.join();
    state_.ContentsUnasked(scanFolders_);
    scanFolders_.clear();
    mailbox_.reset();
}

void EditorWindow::TakeScanMail() {
    // A posted message that arrives after the scan ended finds no mailbox and is ignored.
    if (!mailbox_)
        return;
    ContentScanMailbox::Mail mail = mailbox_->Take();
    for (auto& [folder, contents] : mail.areas)
        state_.TakeContents(folder, std::move(contents));
    // On the last mail the thread is joined, the folders it never delivered are unasked and the
    // bar is hidden; the status part shows the scan's error, or is cleared.
    if (mail.finished) {
        scanThread_.join();
        state_.ContentsUnasked(scanFolders_);
        scanFolders_.clear();
        mailbox_.reset();
        ShowWindow(scanProgress_, SW_HIDE);
        statusBar_.SetPartText(1, mail.error.empty() ? std::wstring() : mail.error);
    } else {
        ShowScanProgress(mail.done, mail.total);
    }
    // Recomputes and repaints only if the mail changed the answers.
    ShowContents();
    // Painted now: the scan's mail must not keep the list from showing what arrived.
    UpdateWindow(areaList_.Handle());
    // The file shown may have changed meanwhile.
    if (mail.finished && mail.error.empty())
        StartScan();
}

void EditorWindow::ShowScanProgress(std::size_t done, std::size_t total) {
    // With no total yet it words the folder phase; afterwards it gives files done of total,
    // grouped.
    statusBar_.SetPartText(1, total == 0 ? L"Reading scenery folders; Esc stops"
                                         : L"Reading scenery files: " + Grouped(done) + L" of " +
                                               Grouped(total) + L"; Esc stops");
    if (!scanProgress_)
        return;
    // The range's upper end is at least 1, so a zero total still makes a valid range.
    SendMessageW(scanProgress_, PBM_SETRANGE32, 0, LPARAM(std::max<std::size_t>(total, 1)));
    SendMessageW(scanProgress_, PBM_SETPOS, WPARAM(done), 0);
    // Placed only when it becomes visible, and shown without taking activation.
    if (!IsWindowVisible(scanProgress_)) {
        PlaceScanProgress();
        ShowWindow(scanProgress_, SW_SHOWNA);
    }
}

void EditorWindow::PlaceScanProgress() {
    if (!scanProgress_)
        return;
    // In the notice's part, at its right, beside the scan's words.
    RECT part{};
    // Status bar part 2's rectangle; the bar is inset by 3 scaled pixels on each side and is at
    // most 200 scaled pixels wide.
    SendMessageW(statusBar_.Handle(), SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
    const int inset = Scale(3, dpi_);
    MoveWindow(scanProgress_, part.left + inset, part.top + inset,
               std::min<int>(Scale(200, dpi_), part.right - part.left - 2 * inset),
               part.bottom - part.top - 2 * inset, TRUE);
}

void EditorWindow::ShowContents() {
    // Only when UpdateContents reports new answers: contentsRevision_ is bumped, cachedRowIndex_
    // reset, the list's rows repainted, and the details pane and map refreshed.
    if (state_.UpdateContents()) {
        ++contentsRevision_;
        cachedRowIndex_.reset();
        areaList_.RepaintRows();
        ShowDetails();
        ShowMap();
    }
}

void EditorWindow::ShowDetails() {
    if (!contentsList_)
        return;
    // Only the first selected row is detailed; with no selection the pane is emptied.
    const std::vector<std::size_t> selected = areaList_.SelectedRows();
    std::vector<ContentsLine> lines;
    if (!selected.empty())
        lines = state_.RowDetails(selected.front());
    // Unchanged lines leave the control as it is, so recomputed answers for other rows do not
    // rebuild it.
    if (lines == details_)
        return;
    details_ = std::move(lines);
    // Redraw is off while every item is rebuilt, then the whole control is invalidated once.
    SendMessageW(contentsList_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(contentsList_);
    for (std::size_t i = 0; i < details_.size(); ++i) {
        const ContentsLine& line = details_[i];
        // Items under a heading stand in from it.
        std::wstring label = line.heading ? line.label : L"    " + line.label;
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = int(i);
        item.pszText = label.data();
        ListView_InsertItem(contentsList_, &item);
        ListView_SetItemText(contentsList_, int(i), 1, const_cast<wchar_t*>(line.text.c_str()));
    }
    SendMessageW(contentsList_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(contentsList_, nullptr, TRUE);
}

void EditorWindow::ActivateDetail(int index) {
    // Only airport lines carrying a shown copy's priority respond; out-of-range indices and other
    // lines are ignored.
    if (index < 0 || std::size_t(index) >= details_.size() || !details_[std::size_t(index)].area)
        return;
    // Selects the area with that priority, then returns the focus to the area list.
    SelectAreaOnMap(*details_[std::size_t(index)].area);
    areaList_.Focus();
}

// --- The Airports dialog.

namespace {

// Ids of the dialog's child controls, matched in Fill, Layout, Create and Handle.
constexpr int kIdentEditId = 101;
constexpr int kConflictsCheckId = 102;
constexpr int kCopiesListId = 103;
constexpr int kCountLabelId = 104;
constexpr int kIdentLabelId = 105;

// State of the modal Airports dialog. rows caches the current search for the owner-data list, and
// chosen is set only by Choose.
struct AirportsDialog {
    explicit AirportsDialog(const EditorState& shown) : state(shown) {}
    const EditorState& state;
    unsigned dpi = 96;
    HFONT font = nullptr;
    HWND window = nullptr;
    std::vector<AirportCopyRow> rows;
    std::optional<std::size_t> chosen; // the priority of the area to select

    int S(int value) const { return Scale(value, dpi); }

    // Rereads the ident field, up to 63 characters, and the check box, fetches the rows and sizes
    // the owner-data list to them.
    void Fill() {
        wchar_t text[64] = L"";
        GetDlgItemTextW(window, kIdentEditId, text, int(std::size(text)));
        const bool conflicts = IsDlgButtonChecked(window, kConflictsCheckId) == BST_CHECKED;
        // An empty ident lists every airport, as a search box with nothing typed shows all.
        rows = state.FindAirports(text, conflicts);
        const HWND list = GetDlgItem(window, kCopiesListId);
        ListView_SetItemCountEx(list, int(rows.size()), 0);
        InvalidateRect(list, nullptr, TRUE);
        std::size_t airports = 0;
        // Counts changes of ident between neighbouring rows, which relies on each airport's copies
        // coming together: EGLL, EGLL, KJFK gives 2.
        for (std::size_t i = 0; i < rows.size(); ++i)
            airports += i == 0 || rows[i].ident != rows[i - 1].ident;
        const std::wstring count =
            std::to_wstring(rows.size()) + (rows.size() == 1 ? L" copy of " : L" copies of ") +
            std::to_wstring(airports) + (airports == 1 ? L" airport" : L" airports") +
            L", each in load order: the copy FS9 shows last";
        SetDlgItemTextW(window, kCountLabelId, count.c_str());
    }

    // Supplies one cell of the owner-data list; column numbers follow the order the columns are
    // inserted in Create. Requests out of range or without LVIF_TEXT are left alone.
    void DisplayInfo(NMLVDISPINFOW& info) const {
        LVITEMW& item = info.item;
        if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || std::size_t(item.iItem) >= rows.size())
            return;
        const AirportCopyRow& row = rows[std::size_t(item.iItem)];
        std::wstring text;
        switch (item.iSubItem) {
        case 0:
            text = row.ident;
            break;
        case 1:
            // A copy not shown counts as hidden only when built for FS9.
            text = row.shown                ? L"FS9 shows this copy"
                   : row.builtFor == L"fs9" ? L"hidden"
                                            : L"not for FS9";
            break;
        case 2:
            text = std::to_wstring(row.priority);
            break;
        case 3:
            text = row.title;
            break;
        case 4:
            text = row.file;
            break;
        case 5:
            text = Fixed(row.latitude, 4) + L", " + Fixed(row.longitude, 4);
            break;
        case 6:
            text = Fixed(row.elevation, 1) + L" m";
            break;
        case 7:
            text = row.builtFor;
            break;
        }
        CopyCell(text, item.pszText, item.cchTextMax);
    }

    // Takes the selected row, or the first row when none is selected. With no rows nothing happens
    // and the dialog stays open.
    void Choose() {
        int row = ListView_GetNextItem(GetDlgItem(window, kCopiesListId), -1, LVNI_SELECTED);
        // Enter in the ident field takes the first copy found.
        if (row < 0 && !rows.empty())
            row = 0;
        if (row < 0 || std::size_t(row) >= rows.size())
            return;
        chosen = rows[std::size_t(row)].priority;
        EndDialog(window, IDOK);
    }

    // The ident label, field and check box share the top line, and the count label sits under it.
    // The list fills the space down to the buttons, and Select area stands left of Close at the
    // bottom right.
    void Layout() {
        RECT client;
        GetClientRect(window, &client);
        const int margin = S(11), gap = S(7), height = S(23), width = client.right;
        MoveWindow(GetDlgItem(window, kIdentLabelId), margin, margin + S(4), S(50), S(16), TRUE);
        MoveWindow(GetDlgItem(window, kIdentEditId), margin + S(54), margin, S(160), height, TRUE);
        MoveWindow(GetDlgItem(window, kConflictsCheckId), margin + S(230), margin, S(160), height,
                   TRUE);
        const int listTop = margin + height + gap;
        MoveWindow(GetDlgItem(window, kCountLabelId), margin, listTop, width - 2 * margin, S(18),
                   TRUE);
        const int buttonTop = client.bottom - margin - height;
        // Its height is what remains between the list's top and the buttons, less one gap.
        MoveWindow(GetDlgItem(window, kCopiesListId), margin, listTop + S(20), width - 2 * margin,
                   buttonTop - gap - listTop - S(20), TRUE);
        MoveWindow(GetDlgItem(window, IDCANCEL), width - margin - S(90), buttonTop, S(90), height,
                   TRUE);
        MoveWindow(GetDlgItem(window, IDOK), width - margin - S(90) - gap - S(110), buttonTop,
                   S(110), height, TRUE);
    }

    // Children are made at zero size with the window's font and placed by Layout.
    void Create() {
        const auto add = [&](const wchar_t* type, const wchar_t* text, DWORD style, int id,
                             DWORD exStyle = 0) {
            const HWND control =
                CreateWindowExW(exStyle, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                window, HMENU(INT_PTR(id)), nullptr, nullptr);
            SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
            return control;
        };
        add(WC_STATICW, L"&Ident:", SS_LEFT, kIdentLabelId);
        add(WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_UPPERCASE, kIdentEditId,
            WS_EX_CLIENTEDGE);
        add(WC_BUTTONW, L"&Conflicts only", WS_TABSTOP | BS_AUTOCHECKBOX, kConflictsCheckId);
        add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kCountLabelId);
        // With LVS_OWNERDATA the list keeps no text; DisplayInfo gives every cell from rows.
        const HWND list = add(WC_LISTVIEWW, L"",
                              WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                              kCopiesListId, WS_EX_CLIENTEDGE);
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                                    LVS_EX_LABELTIP);
        const std::pair<const wchar_t*, int> columns[] = {
            {L"Ident", 60}, {L"Which", 130},    {L"Priority", 60},  {L"Area", 150},
            {L"File", 130}, {L"Position", 130}, {L"Elevation", 75}, {L"Built for", 65}};
        for (int i = 0; i < int(std::size(columns)); ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<wchar_t*>(columns[i].first);
            column.cx = S(columns[i].second);
            ListView_InsertColumn(list, i, &column);
        }
        add(WC_BUTTONW, L"&Select area", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
        add(WC_BUTTONW, L"Close", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
        SetWindowTextW(window, L"Airports");
        RECT owner;
        GetWindowRect(GetParent(window), &owner);
        // Its design size at the window's DPI, within the screen the editor is on.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(GetParent(window), MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        // The design size, scaled, but never larger than the work area of the owner's monitor.
        const int w = std::min<int>(S(860), work.right - work.left);
        const int h = std::min<int>(S(460), work.bottom - work.top);
        // Centred on the owner, then clamped into the work area. With w 860, a work area from 0 to
        // 1920 and an owner from 1800 to 2200, the centred left 1570 becomes 1060.
        const int left = std::clamp<int>(owner.left + (owner.right - owner.left - w) / 2, work.left,
                                         work.right - w);
        const int top = std::clamp<int>(owner.top + (owner.bottom - owner.top - h) / 2, work.top,
                                        work.bottom - h);
        SetWindowPos(window, nullptr, left, top, w, h, SWP_NOZORDER);
        Layout();
        // Filled once with the empty ident, so every airport is listed from the start.
        Fill();
        SetFocus(GetDlgItem(window, kIdentEditId));
    }

    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        // The edit refills only on EN_CHANGE, while any notification from the check box refills.
        // WM_NOTIFY from controls other than the list falls through to FALSE.
        switch (message) {
        case WM_INITDIALOG:
            Create();
            return FALSE; // the focus is set
        case WM_SIZE:
            Layout();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case kIdentEditId:
                if (HIWORD(wParam) == EN_CHANGE)
                    Fill();
                return TRUE;
            case kConflictsCheckId:
                Fill();
                return TRUE;
            case IDOK:
                Choose();
                return TRUE;
            case IDCANCEL:
                EndDialog(window, IDCANCEL);
                return TRUE;
            }
            break;
        case WM_NOTIFY: {
            const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (header.idFrom != kCopiesListId)
                break;
            if (header.code == LVN_GETDISPINFOW)
                DisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
            else if (header.code == LVN_ITEMACTIVATE)
                Choose();
            return TRUE;
        }
        }
        return FALSE;
    }
};

INT_PTR CALLBACK AirportsDialogProc(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept {
    // The dialog object arrives as WM_INITDIALOG's lParam and is kept in DWLP_USER. Messages that
    // come before it find no pointer and get FALSE.
    try {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            reinterpret_cast<AirportsDialog*>(lParam)->window = window;
        }
        auto* dialog = reinterpret_cast<AirportsDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        return dialog ? dialog->Handle(message, wParam, lParam) : FALSE;
    } catch (...) {
        // Nothing raised here may leave the dialog's procedure; the dialog closes.
        EndDialog(window, IDCANCEL);
        return TRUE;
    }
}

} // namespace

// The template is a DLGTEMPLATE followed by three zero WORDs: no menu, the default dialog class
// and an empty title. alignas(4) keeps it on the DWORD boundary the template needs. cx and cy are
// in dialog units and are replaced by Create's SetWindowPos.
void EditorWindow::OpenAirports() {
    // A dialog with no controls of its own: AirportsDialog makes them at the window's DPI.
    struct alignas(4) Template {
        DLGTEMPLATE head;
        WORD menu = 0, windowClass = 0, title = 0;
    } dialogTemplate{};
    dialogTemplate.head.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    dialogTemplate.head.cx = 400;
    dialogTemplate.head.cy = 200;
    // The dialog object lives in this frame; DialogBoxIndirectParamW returns only after EndDialog,
    // so the pointer passed stays valid while the dialog runs.
    AirportsDialog dialog(state_);
    dialog.dpi = dpi_;
    dialog.font = font_;
    BeforeDialog();
    DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
                            &dialogTemplate.head, window_, AirportsDialogProc,
                            reinterpret_cast<LPARAM>(&dialog));
    // A chosen priority selects that area on the map, then the area list takes the focus.
    if (dialog.chosen) {
        SelectAreaOnMap(*dialog.chosen);
        areaList_.Focus();
    }
}
