#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

// Thin wrappers over the controls the editor's window uses: each holds its window and names the
// messages it sends, so that the window's code reads as what it does. None owns its window; the
// parent destroys them all.

// Any child control.
class Control {
public:
    HWND Handle() const { return window_; }
    void Attach(HWND window) { window_ = window; }

    void Place(const RECT& rect) const;
    void SetFont(HFONT font) const;
    bool Enabled() const;
    // A control that has the focus hands it on to the next one in the tab order first.
    void Enable(bool enabled) const;
    std::wstring Text() const;
    // Sets the text only when it differs, so that nothing flickers or notifies for nothing.
    void SetText(const std::wstring& text) const;
    void Focus() const;
    bool HasFocus() const;

protected:
    HWND window_ = nullptr;
};

class Button : public Control {};
class Label : public Control {};
class Edit : public Control {};

// A one-column list of texts, one selectable at a time.
class ListBox : public Control {
public:
    void SetItems(const std::vector<std::wstring>& items) const;
    // -1 for none.
    int Selection() const;
    void Select(int index) const;
};

// A report-style list view in owner-data mode: it holds no rows, it asks its parent for each
// visible row (LVN_GETDISPINFO) and knows only how many there are and which are selected.
// Reading a scattered selection from the list costs a message per selected row (slow under Wine:
// 10,000 rows take 0.3 s), so the wrapper keeps its own copy of the selection from the list's
// notices, checked against the list before it is trusted.
class VirtualListView : public Control {
public:
    struct Column {
        const wchar_t* title;
        int width; // in design pixels
        int format = LVCFMT_LEFT;
    };
    // Sets the extended styles and the columns.
    void Initialize(const std::vector<Column>& columns, DWORD extendedStyle) const;
    void SetColumnWidths(const std::vector<int>& widths) const;
    // The row count, keeping the selection, the scroll position, and repainting only what shows.
    void SetRowCount(std::size_t count) const;
    // New rows: none selected, from the top.
    void ResetRows(std::size_t count) const;
    std::size_t RowCount() const;
    std::vector<std::size_t> SelectedRows() const;
    // Selects exactly `rows`, the first focused and scrolled into view.
    void SelectRows(const std::vector<std::size_t>& rows) const;
    void SelectAll() const;
    int FocusedRow() const;
    // The topmost selected row, -1 for none; it reads no further than that row.
    int FirstSelectedRow() const;
    // The row at a point in the control's client coordinates, -1 for none; `onCheckBox` tells
    // whether the point is on its check box.
    int RowAt(POINT point, bool* onCheckBox = nullptr) const;
    void RepaintRows() const;
    // The insertion mark above `row`, below the last row for RowCount(), none for -1.
    void SetInsertMark(int row) const;
    // Follows a change of the rows' states the list notified its parent of (LVN_ITEMCHANGED,
    // LVN_ODSTATECHANGED).
    void TakeStateChange(const NMHDR& notice);

private:
    // The tracked selection: the rows the notices said are selected. A guess: a list may change
    // its selection without a notice (older Wine selects a range with Shift so).
    void TrackAll(bool selected) const;
    void TrackRange(std::size_t first, std::size_t last, bool selected) const;
    // A cache of what the list holds, so kept in const reads too.
    mutable std::vector<char> tracked_;
    mutable std::size_t trackedCount_ = 0;
    mutable bool trackedKnown_ = false;
};

// The status bar at the window's foot, in parts of fixed widths (the last one fills the rest).
class StatusBar : public Control {
public:
    void SetParts(const std::vector<int>& rightEdges) const;
    void SetPartText(int part, const std::wstring& text) const;
    // Its height, as it sizes itself to the window's width and its font.
    int Height() const;
    void FitToParent() const;
};
