#include "ui/editor/controls.h"

#include <algorithm>

#include "ui/shared/win32helpers.h"

namespace {

// More selected rows than this are deselected all at once: each row deselected alone costs the
// list view a pass over its selection, which under Wine took 0.2 s for 1,000 scattered rows.
constexpr UINT kManySelected = 64;

} // namespace

void Control::Place(const RECT& rect) const {
    // Drawn anew where it lands: the bits the system would copy from its old place may by then
    // show another control that moved there first.
    SetWindowPos(window_, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Control::SetFont(HFONT font) const {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

bool Control::Enabled() const {
    return IsWindowEnabled(window_);
}

void Control::Enable(bool enabled) const {
    if (Enabled() == enabled)
        return;
    // A disabled control cannot keep the focus.
    if (!enabled && HasFocus())
        SetFocus(GetNextDlgTabItem(GetParent(window_), window_, FALSE));
    EnableWindow(window_, enabled);
}

std::wstring Control::Text() const {
    return ControlText(window_);
}

void Control::SetText(const std::wstring& text) const {
    if (Text() != text)
        SetWindowTextW(window_, text.c_str());
}

void Control::Focus() const {
    SetFocus(window_);
}

bool Control::HasFocus() const {
    return GetFocus() == window_;
}

void ListBox::SetItems(const std::vector<std::wstring>& items) const {
    SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : items)
        SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, TRUE);
}

int ListBox::Selection() const {
    const LRESULT selected = SendMessageW(window_, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : int(selected);
}

void ListBox::Select(int index) const {
    if (Selection() != index)
        SendMessageW(window_, LB_SETCURSEL, WPARAM(index), 0);
}

void VirtualListView::Initialize(const std::vector<Column>& columns, DWORD extendedStyle) const {
    ListView_SetExtendedListViewStyleEx(window_, extendedStyle, extendedStyle);
    for (size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        column.pszText = const_cast<wchar_t*>(columns[i].title);
        column.iSubItem = int(i);
        ListView_InsertColumn(window_, int(i), &column);
    }
}

void VirtualListView::SetColumnWidths(const std::vector<int>& widths) const {
    for (size_t i = 0; i < widths.size(); ++i) {
        if (ListView_GetColumnWidth(window_, int(i)) != widths[i])
            ListView_SetColumnWidth(window_, int(i), widths[i]);
    }
}

void VirtualListView::SetRowCount(std::size_t count) const {
    // The same count again would still cost the list view a pass over its selection.
    if (count != RowCount()) {
        SendMessageW(window_, LVM_SETITEMCOUNT, WPARAM(count),
                     LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
        // The rows past the end go; those before it keep their state.
        if (count < tracked_.size())
            TrackRange(count, tracked_.size() - 1, false);
        tracked_.resize(count);
    }
    RepaintRows();
}

void VirtualListView::ResetRows(std::size_t count) const {
    // No rows drops the selection and the focus at once; clearing them row by row would visit
    // every row.
    SendMessageW(window_, LVM_SETITEMCOUNT, 0, 0);
    SendMessageW(window_, LVM_SETITEMCOUNT, WPARAM(count), 0);
    tracked_.assign(count, 0);
    trackedCount_ = 0;
    trackedKnown_ = true;
}

std::size_t VirtualListView::RowCount() const {
    return std::size_t(ListView_GetItemCount(window_));
}

std::vector<std::size_t> VirtualListView::SelectedRows() const {
    const std::size_t count = RowCount();
    const std::size_t selected = std::size_t(ListView_GetSelectedCount(window_));
    // Every row, as after Ctrl+A, without asking the list view for each.
    if (count > 0 && selected == count) {
        std::vector<std::size_t> all(count);
        for (std::size_t row = 0; row < count; ++row)
            all[row] = row;
        TrackAll(true);
        return all;
    }
    std::vector<std::size_t> rows;
    rows.reserve(selected);
    // The tracked rows, when the list has as many selected, and the first and the last of them.
    // A change the list made without a notice shows so: one range selected silently in place of
    // the selection has as many rows as the tracked ones only when it runs from the first of them
    // to the last, and then it is they. Asking for each row would cost a message per row.
    if (trackedKnown_ && tracked_.size() == count && trackedCount_ == selected) {
        for (std::size_t row = 0; row < count && rows.size() < selected; ++row)
            if (tracked_[row])
                rows.push_back(row);
        const auto isSelected = [this](std::size_t row) {
            return (ListView_GetItemState(window_, int(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
        };
        if (rows.empty() || (isSelected(rows.front()) && isSelected(rows.back())))
            return rows;
        rows.clear();
    }
    // Up to the last selected row: asking past it would visit every row below it.
    for (int row = -1; rows.size() < selected;) {
        row = ListView_GetNextItem(window_, row, LVNI_SELECTED);
        if (row < 0)
            break;
        rows.push_back(std::size_t(row));
    }
    // What the list holds, tracked from here on.
    tracked_.assign(count, 0);
    for (const std::size_t row : rows)
        tracked_[row] = 1;
    trackedCount_ = rows.size();
    trackedKnown_ = true;
    return rows;
}

void VirtualListView::TakeStateChange(const NMHDR& notice) {
    if (notice.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(notice);
        if (!(change.uChanged & LVIF_STATE) ||
            !((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
            return;
        const bool selected = change.uNewState & LVIS_SELECTED;
        // -1: every row.
        if (change.iItem < 0)
            TrackAll(selected);
        else if (std::size_t(change.iItem) < tracked_.size())
            TrackRange(std::size_t(change.iItem), std::size_t(change.iItem), selected);
    } else if (notice.code == LVN_ODSTATECHANGED) {
        const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(notice);
        if (!((change.uNewState ^ change.uOldState) & LVIS_SELECTED) || change.iFrom < 0 ||
            change.iTo < change.iFrom || std::size_t(change.iTo) >= tracked_.size())
            return;
        TrackRange(std::size_t(change.iFrom), std::size_t(change.iTo),
                   change.uNewState & LVIS_SELECTED);
    }
}

void VirtualListView::TrackAll(bool selected) const {
    tracked_.assign(RowCount(), selected);
    trackedCount_ = selected ? tracked_.size() : 0;
    trackedKnown_ = true;
}

void VirtualListView::TrackRange(std::size_t first, std::size_t last, bool selected) const {
    for (std::size_t row = first; row <= last; ++row) {
        trackedCount_ += std::size_t(selected) - std::size_t(tracked_[row] != 0);
        tracked_[row] = selected;
    }
}

void VirtualListView::SelectRows(const std::vector<std::size_t>& rows) const {
    // Every row (rows never repeat): at once, as Ctrl+A selects them, unless they are already;
    // the list would visit every row again.
    if (!rows.empty() && rows.size() == RowCount()) {
        if (std::size_t(ListView_GetSelectedCount(window_)) != rows.size())
            SelectAll();
        return;
    }
    // Drawn once, when the selection is whole, not row by row.
    SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    // The rows selected now are deselected one by one: for all rows at once (-1) the list view
    // visits every row, which takes long in a list of 200,000.
    // Emptied, the list scrolls to its top; it is scrolled back to where the player was.
    int scrolledTo = 0;
    if (ListView_GetSelectedCount(window_) > kManySelected) {
        scrolledTo = ListView_GetTopIndex(window_);
        ResetRows(RowCount());
    } else {
        for (const std::size_t row : SelectedRows())
            ListView_SetItemState(window_, int(row), 0, LVIS_SELECTED);
    }
    if (const int focused = FocusedRow(); focused >= 0)
        ListView_SetItemState(window_, focused, 0, LVIS_FOCUSED);
    for (const std::size_t row : rows)
        ListView_SetItemState(window_, int(row), LVIS_SELECTED, LVIS_SELECTED);
    if (!rows.empty()) {
        const int first = int(*std::min_element(rows.begin(), rows.end()));
        ListView_SetItemState(window_, first, LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_SetSelectionMark(window_, first);
    }
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    // Back where it was, by as many rows as it is away now (the focus may have scrolled it); only
    // while drawn, as Wine keeps no scroll position asked for while not drawing.
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (scrolledTo > 0 && SendMessageW(window_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)))
        ListView_Scroll(window_, 0,
                        (scrolledTo - ListView_GetTopIndex(window_)) * (row.bottom - row.top));
    InvalidateRect(window_, nullptr, FALSE);
    if (!rows.empty())
        ListView_EnsureVisible(window_, int(*std::min_element(rows.begin(), rows.end())), FALSE);
}

void VirtualListView::SelectAll() const {
    // Not drawn row by row: once, when every row is selected.
    SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    ListView_SetItemState(window_, -1, LVIS_SELECTED, LVIS_SELECTED);
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, FALSE);
}

int VirtualListView::FirstSelectedRow() const {
    return ListView_GetNextItem(window_, -1, LVNI_SELECTED);
}

int VirtualListView::FocusedRow() const {
    return ListView_GetNextItem(window_, -1, LVNI_FOCUSED);
}

int VirtualListView::RowAt(POINT point, bool* onCheckBox) const {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = ListView_SubItemHitTest(window_, &hit);
    if (onCheckBox)
        *onCheckBox = row >= 0 && hit.iSubItem == 0 && (hit.flags & LVHT_ONITEMSTATEICON);
    return row;
}

void VirtualListView::RepaintRows() const {
    InvalidateRect(window_, nullptr, FALSE);
}

void StatusBar::SetParts(const std::vector<int>& rightEdges) const {
    SendMessageW(window_, SB_SETPARTS, WPARAM(rightEdges.size()),
                 reinterpret_cast<LPARAM>(rightEdges.data()));
}

void StatusBar::SetPartText(int part, const std::wstring& text) const {
    std::wstring shown(std::size_t(LOWORD(SendMessageW(window_, SB_GETTEXTLENGTHW, part, 0))) + 1,
                       L'\0');
    SendMessageW(window_, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(shown.data()));
    shown.resize(shown.size() - 1);
    if (shown != text)
        SendMessageW(window_, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(text.c_str()));
}

int StatusBar::Height() const {
    RECT rect;
    GetWindowRect(window_, &rect);
    return rect.bottom - rect.top;
}

void StatusBar::FitToParent() const {
    SendMessageW(window_, WM_SIZE, 0, 0);
}

void VirtualListView::SetInsertMark(int row) const {
    const int count = int(RowCount());
    LVINSERTMARK mark{sizeof mark, 0, -1, 0};
    if (row >= 0 && count > 0) {
        mark.iItem = std::min(row, count - 1);
        mark.dwFlags = row >= count ? LVIM_AFTER : 0;
    }
    ListView_SetInsertMark(window_, &mark);
}
