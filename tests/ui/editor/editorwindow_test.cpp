// The library editor as a real window on real files, driven by window messages as a player's
// keys and clicks would drive it. Needs a display.
#include "ui/editor/editorwindow.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/error.h"
#include "base/filesystem.h"
#include "editorfakes.h"
#include "editorwindowfixture.h"
#include "support/bglwriter.h"
#include "support/tempfolder.h"

namespace {

// A library as players' files are: CR LF with one bare LF, areas out of number order, a
// comment, blanks around "=", an inactive area and one without Active=.
const std::string kEurope = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                            "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\n"
                            "Layer=1\r\nActive=TRUE\r\nRequired=TRUE\r\n\r\n"
                            "[Area.007]\r\nTitle = Europe\r\nLocal=Scenery\\EURE\r\nLayer=7\r\n"
                            "Active=TRUE\r\n\r\n"
                            "; kept for the Alps\r\n"
                            "[Area.003]\r\nTitle=Alpine Airfields\r\nLocal=Addon Scenery\\Alps\n"
                            "Layer=3\r\nActive=FALSE\r\n\r\n"
                            "[Area.012]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\n"
                            "Layer=12\r\nActive=TRUE\r\n\r\n"
                            "[Area.010]\r\nTitle=Channel Islands Mesh\r\n"
                            "Local=Addon Scenery\\ChannelMesh\r\nLayer=10\r\n";
constexpr int kEuropeAreas = 5;

const std::string kLiveConfiguration = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                                       "[Area.001]\r\nTitle=Default Terrain\r\n"
                                       "Local=Scenery\\World\r\nLayer=1\r\nActive=TRUE\r\n\r\n"
                                       "[Area.002]\r\nTitle=Europe\r\nLocal=Scenery\\EURE\r\n"
                                       "Layer=2\r\nActive=TRUE\r\n";
constexpr int kLiveAreas = 2;

std::wstring Text(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

RECT RectInParent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int TextWidth(HWND control, const std::wstring& text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT bounds{};
    DrawTextW(dc, text.c_str(), int(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return bounds.right - bounds.left;
}

unsigned DpiOf(HWND window) {
    if (const auto getDpiForWindow = reinterpret_cast<UINT(WINAPI*)(HWND)>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"))))
        return getDpiForWindow(window);
    return 96;
}

// Every control lies inside the client area and overlaps no other; the buttons and labels are
// wide enough for their texts; the font is 9 points at `dpi`.
void ExpectLayoutIntact(HWND window, unsigned dpi) {
    RECT client;
    GetClientRect(window, &client);
    std::vector<HWND> controls;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        controls.push_back(child);
    ASSERT_GE(controls.size(), 20u);
    for (size_t i = 0; i < controls.size(); ++i) {
        const RECT rect = RectInParent(controls[i]);
        const int id = GetDlgCtrlID(controls[i]);
        EXPECT_TRUE(IsWindowVisible(controls[i])) << id;
        EXPECT_LT(rect.left, rect.right) << id;
        EXPECT_LT(rect.top, rect.bottom) << id;
        EXPECT_GE(rect.left, client.left) << id;
        EXPECT_GE(rect.top, client.top) << id;
        EXPECT_LE(rect.right, client.right) << id;
        EXPECT_LE(rect.bottom, client.bottom) << id;
        for (size_t j = 0; j < i; ++j) {
            const RECT other = RectInParent(controls[j]);
            RECT overlap;
            EXPECT_FALSE(IntersectRect(&overlap, &rect, &other))
                << id << " overlaps " << GetDlgCtrlID(controls[j]);
        }
        wchar_t className[64] = L"";
        GetClassNameW(controls[i], className, 64);
        const std::wstring kind = className;
        if (kind == WC_BUTTONW || (kind == WC_STATICW && id != kStatusLineId)) {
            EXPECT_LE(TextWidth(controls[i], Text(controls[i])), rect.right - rect.left)
                << Text(controls[i]).c_str();
        }
    }
    LOGFONTW font{};
    GetObjectW(
        reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(window, kAreaListId), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(9, int(dpi), 72));
}

class EditorWindowTest : public EditorWindowFixture {
protected:
    EditorWindowTest() : EditorWindowFixture(L"editor-window-fs9") {}

    void SetUp() override {
        WriteFileBytes(simulator / L"scenery.cfg", kLiveConfiguration);
        WriteFileBytes(simulator / L"Europe.cbi", kEurope);
    }

    std::wstring CellText(int row, int column) const {
        wchar_t text[256] = L"";
        ListView_GetItemText(AreaList(), row, column, text, 256);
        return text;
    }
};

TEST_F(EditorWindowTest, OpensWithItsLayoutIntact) {
    Open();
    EXPECT_TRUE(IsWindowVisible(Editor()));
    EXPECT_EQ(Text(Control(kFolderEditId)), simulator.Path());
    const unsigned dpi = DpiOf(Editor());
    // The run at another DPI says which one it set up.
    if (const char* expected = std::getenv("EXPECTED_DPI")) {
        ASSERT_EQ(dpi, unsigned(std::atoi(expected)));
    }
    {
        SCOPED_TRACE("as it opens");
        ExpectLayoutIntact(Editor(), dpi);
    }
    {
        SCOPED_TRACE("at its least size");
        SetWindowPos(Editor(), nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        ExpectLayoutIntact(Editor(), dpi);
    }
    {
        SCOPED_TRACE("after a move to a 144 dpi monitor");
        RECT suggested{10, 10, 10 + MulDiv(920, 144, 96), 10 + MulDiv(620, 144, 96)};
        SendMessageW(Editor(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        Pump();
        ExpectLayoutIntact(Editor(), 144);
    }
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Tab goes from the top left down to the buttons; on a library every edit button is reached.
TEST_F(EditorWindowTest, TabGoesThroughTheWindowInReadingOrder) {
    Open();
    SelectFile(L"Europe.cbi");
    std::vector<int> order;
    HWND control = Control(kFolderEditId);
    do {
        order.push_back(GetDlgCtrlID(control));
        control = GetNextDlgTabItem(Editor(), control, FALSE);
    } while (control && control != Control(kFolderEditId) && order.size() < 30);
    const std::vector<int> expected{
        kFolderEditId,   kBrowseButtonId,  kRefreshButtonId, kFilesListId,     kFilterEditId,
        kAreaListId,     kContentsListId,  kToggleButtonId,  kMoveUpButtonId,  kMoveDownButtonId,
        kRemoveButtonId, kAddButtonId,     kSaveAsButtonId,  kInstallButtonId, kHistoryButtonId,
        kMapButtonId,    kAirportsButtonId};
    EXPECT_EQ(order, expected) << "Undo, Redo and Save are disabled, as nothing changed yet";
}

// Alt+Tab away and back: the control that had the focus has it again.
TEST_F(EditorWindowTest, TheFocusComesBackWhereItWas) {
    Open();
    SetFocus(Control(kFilterEditId));
    SendMessageW(Editor(), WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(Control(kFolderEditId)); // as the system leaves it when the window comes back
    SendMessageW(Editor(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), Control(kFilterEditId));
}

TEST_F(EditorWindowTest, TheListHoldsARowForEachArea) {
    Open();
    EXPECT_EQ(ListView_GetItemCount(AreaList()), kLiveAreas) << "scenery.cfg, shown first";
    SelectFile(L"Europe.cbi");
    ASSERT_EQ(ListView_GetItemCount(AreaList()), kEuropeAreas);
    // The top row is the last area of the file, the highest priority.
    EXPECT_EQ(CellText(0, 0), L"1");
    EXPECT_EQ(CellText(0, 1), L"Channel Islands Mesh");
    EXPECT_EQ(CellText(kEuropeAreas - 1, 1), L"Default Terrain");
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

TEST_F(EditorWindowTest, SpaceAndCtrlSChangeOnlyThatAreasActiveLine) {
    Open();
    SelectFile(L"Europe.cbi");
    // "LIRF Rome", one row below the top.
    ASSERT_EQ(CellText(1, 1), L"LIRF Rome");
    SetFocus(AreaList());
    ListView_SetItemState(AreaList(), 1, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    PressKey(AreaList(), VK_SPACE);
    EXPECT_EQ(ReadFileBytes(simulator / L"Europe.cbi"), kEurope) << "nothing saved yet";
    PressKey(AreaList(), 'S', true);

    std::string expected = kEurope;
    const size_t line = expected.find("Active=TRUE", expected.find("Title=LIRF Rome"));
    expected.replace(line, 11, "Active=FALSE");
    EXPECT_EQ(ReadFileBytes(simulator / L"Europe.cbi"), expected);
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), kLiveConfiguration);
    // The library it replaced is kept in the history, and nothing else is left beside it.
    EXPECT_EQ(simulator.Names(),
              (std::set<std::wstring>{L"Europe.cbi", L"scenery.cfg", L"sceneryswitch history"}));
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(simulator.Path()) / L"sceneryswitch history"))
        kept.push_back(ReadFileBytes(entry.path().wstring()));
    EXPECT_EQ(kept, std::vector<std::string>{kEurope});
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Ctrl+Y and Ctrl+Shift+Z make again what Ctrl+Z took back, a Space and a move alike, and Save
// keeps both ways open.
TEST_F(EditorWindowTest, CtrlYAndCtrlShiftZRedoWhatUndoTookBack) {
    Open();
    SelectFile(L"Europe.cbi");
    const auto save = [&] {
        PressKey(AreaList(), 'S', true);
        return ReadFileBytes(simulator / L"Europe.cbi");
    };
    const auto selectRow = [&](int row) {
        SetFocus(AreaList());
        ListView_SetItemState(AreaList(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(AreaList(), row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    };
    EXPECT_FALSE(IsWindowEnabled(Control(kRedoButtonId)));

    selectRow(1);
    PressKey(AreaList(), VK_SPACE);
    const std::string turnedOff = save();
    ASSERT_NE(turnedOff, kEurope);
    PressKey(AreaList(), 'Z', true);
    EXPECT_TRUE(IsWindowEnabled(Control(kRedoButtonId)));
    EXPECT_EQ(save(), kEurope) << "Undo after Save";
    PressKey(AreaList(), 'Y', true);
    EXPECT_FALSE(IsWindowEnabled(Control(kRedoButtonId)));
    EXPECT_EQ(save(), turnedOff) << "Ctrl+Y";

    selectRow(1);
    SendMessageW(Control(kMoveDownButtonId), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(CellText(2, 1), L"LIRF Rome");
    const std::string moved = save();
    PressKey(AreaList(), 'Z', true);
    EXPECT_EQ(CellText(1, 1), L"LIRF Rome");
    EXPECT_EQ(save(), turnedOff);
    PressKey(AreaList(), 'Z', true, true);
    EXPECT_EQ(CellText(2, 1), L"LIRF Rome");
    EXPECT_EQ(save(), moved) << "Ctrl+Shift+Z";
    EXPECT_FALSE(IsWindowEnabled(Control(kRedoButtonId)));
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Moving many scattered rows: they stay selected, and the list stays where the player scrolled it.
TEST_F(EditorWindowTest, MovingManyRowsKeepsThemSelectedAndTheListWhereItWas) {
    constexpr int kAreas = 400;
    std::string big = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
    for (int n = 1; n <= kAreas; ++n)
        big += "[Area." + std::to_string(n) + "]\r\nTitle=Area " + std::to_string(n) +
               "\r\nLocal=Addon Scenery\\A" + std::to_string(n) + "\r\nLayer=" + std::to_string(n) +
               "\r\nActive=TRUE\r\n";
    WriteFileBytes(simulator / L"Big.cbi", big);
    Open();
    SelectFile(L"Big.cbi");
    ASSERT_EQ(ListView_GetItemCount(AreaList()), kAreas);
    RECT row{};
    ListView_GetItemRect(AreaList(), 0, &row, LVIR_BOUNDS);
    ListView_Scroll(AreaList(), 0, 190 * (row.bottom - row.top));
    Pump();
    const int top = ListView_GetTopIndex(AreaList());
    ASSERT_GT(top, 150);
    // Every other row from the second shown on: more than are deselected one by one.
    std::vector<int> expected;
    for (int selected = top + 1; selected < kAreas - 1; selected += 2) {
        ListView_SetItemState(AreaList(), selected, LVIS_SELECTED, LVIS_SELECTED);
        expected.push_back(selected + 1);
    }
    Pump();
    SendMessageW(Editor(), WM_COMMAND, MAKEWPARAM(kMoveDownButtonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(kMoveDownButtonId)));
    Pump();
    std::vector<int> selected;
    for (int at = ListView_GetNextItem(AreaList(), -1, LVNI_SELECTED); at >= 0;
         at = ListView_GetNextItem(AreaList(), at, LVNI_SELECTED))
        selected.push_back(at);
    EXPECT_EQ(selected, expected);

    EXPECT_EQ(ListView_GetTopIndex(AreaList()), top);
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// However the rows came to be selected (a click, Shift+click, Shift+Down, Ctrl+click, Ctrl+A),
// Space works on exactly the rows shown selected.
TEST_F(EditorWindowTest, SpaceWorksOnExactlyTheRowsShownSelected) {
    Open();
    SelectFile(L"Europe.cbi");
    SetFocus(AreaList());
    const auto offRows = [&] {
        std::vector<int> rows;
        for (int row = 0; row < kEuropeAreas; ++row)
            if (!window->State().Row(std::size_t(row)).active)
                rows.push_back(row);
        return rows;
    };
    const auto shownSelected = [&] {
        std::vector<int> rows;
        for (int row = 0; row < kEuropeAreas; ++row)
            if (ListView_GetItemState(AreaList(), row, LVIS_SELECTED))
                rows.push_back(row);
        return rows;
    };
    // A click on the row's title, with Ctrl or Shift held as they say.
    const auto click = [&](int row, bool withControl, bool withShift) {
        RECT title{};
        ListView_GetSubItemRect(AreaList(), row, 1, LVIR_BOUNDS, &title);
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = withControl ? 0x80 : 0;
        keys[VK_SHIFT] = withShift ? 0x80 : 0;
        SetKeyboardState(keys);
        const WPARAM held = (withControl ? MK_CONTROL : 0) | (withShift ? MK_SHIFT : 0);
        const LPARAM at = MAKELPARAM(title.left + 10, (title.top + title.bottom) / 2);
        SendMessageW(AreaList(), WM_LBUTTONDOWN, held | MK_LBUTTON, at);
        SendMessageW(AreaList(), WM_LBUTTONUP, held, at);
        Pump();
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    // Every area on first.
    PressKey(AreaList(), 'A', true);
    if (!offRows().empty())
        PressKey(AreaList(), VK_SPACE);
    ASSERT_EQ(offRows(), std::vector<int>{});

    click(2, false, false);
    click(4, false, true);
    ASSERT_EQ(shownSelected(), (std::vector<int>{2, 3, 4}));
    PressKey(AreaList(), VK_SPACE);
    EXPECT_EQ(offRows(), (std::vector<int>{2, 3, 4})) << "Shift+click";

    // As many rows as before, others: from the same first click up.
    click(0, false, true);
    ASSERT_EQ(shownSelected(), (std::vector<int>{0, 1, 2}));
    PressKey(AreaList(), VK_SPACE);
    EXPECT_EQ(offRows(), (std::vector<int>{3, 4})) << "Shift+click, as many rows";

    PressKey(AreaList(), VK_DOWN, false, true);
    ASSERT_EQ(shownSelected(), (std::vector<int>{1, 2}));
    PressKey(AreaList(), VK_SPACE);
    EXPECT_EQ(offRows(), (std::vector<int>{1, 2, 3, 4})) << "Shift+Down";

    PressKey(AreaList(), 'A', true);
    click(4, true, false);
    ASSERT_EQ(shownSelected(), (std::vector<int>{0, 1, 2, 3}));
    PressKey(AreaList(), VK_SPACE);
    EXPECT_EQ(offRows(), (std::vector<int>{4})) << "Ctrl+A, then Ctrl+click";
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Maximised and restored, every control is drawn anew where it now stands; at its least size at
// every DPI the layout stays intact (OpensWithItsLayoutIntact).
TEST_F(EditorWindowTest, MaximisedOrRestoredEveryControlIsDrawnAnew) {
    Open();
    for (const int show : {SW_MAXIMIZE, SW_RESTORE}) {
        SCOPED_TRACE(show == SW_MAXIMIZE ? "maximised" : "restored");
        UpdateWindow(Editor());
        for (HWND child = GetWindow(Editor(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            UpdateWindow(child);
        ShowWindow(Editor(), show);
        // Before the window paints: each control has all it shows to draw again.
        for (HWND child = GetWindow(Editor(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            RECT update{}, inside{};
            GetClientRect(child, &inside);
            if (IsRectEmpty(&inside))
                continue;
            EXPECT_TRUE(GetUpdateRect(child, &update, FALSE)) << GetDlgCtrlID(child);
            EXPECT_TRUE(EqualRect(&update, &inside)) << GetDlgCtrlID(child);
        }
        Pump();
        ExpectLayoutIntact(Editor(), DpiOf(Editor()));
    }
}

// Dragging rows shows the list's insertion mark where they would land, and dropping them there
// moves them and takes the mark away.
TEST_F(EditorWindowTest, DraggingShowsTheInsertionMarkWhereTheRowsWouldLand) {
    Open();
    SelectFile(L"Europe.cbi");
    ASSERT_EQ(CellText(0, 1), L"Channel Islands Mesh");
    ListView_SetItemState(AreaList(), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    NMLISTVIEW begin{};
    begin.hdr = {AreaList(), UINT_PTR(kAreaListId), UINT(LVN_BEGINDRAG)};
    SendMessageW(Editor(), WM_NOTIFY, kAreaListId, reinterpret_cast<LPARAM>(&begin));
    // Over the lower half of the third row: the rows would land below it.
    RECT third{};
    ListView_GetItemRect(AreaList(), 2, &third, LVIR_BOUNDS);
    POINT at{third.left + 40, third.bottom - 2};
    MapWindowPoints(AreaList(), Editor(), &at, 1);
    SendMessageW(Editor(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    // The mark is drawn as a line at the top of the fourth row; Windows also holds it as the
    // list's own insertion mark (Wine's list keeps none).
    UpdateWindow(AreaList());
    RECT fourth{};
    ListView_GetItemRect(AreaList(), 3, &fourth, LVIR_BOUNDS);
    const HDC dc = GetDC(AreaList());
    EXPECT_EQ(GetPixel(dc, fourth.left + 60, fourth.top), GetSysColor(COLOR_HOTLIGHT));
    ReleaseDC(AreaList(), dc);
    LVINSERTMARK mark{sizeof mark, 0, -1, 0};
    if (ListView_GetInsertMark(AreaList(), &mark)) {
        EXPECT_EQ(mark.iItem, 3);
        EXPECT_EQ(mark.dwFlags & LVIM_AFTER, 0u);
    }
    SendMessageW(Editor(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
    if (ListView_GetInsertMark(AreaList(), &mark)) {
        EXPECT_EQ(mark.iItem, -1);
    }
    EXPECT_EQ(CellText(2, 1), L"Channel Islands Mesh");
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Changes made outside show without a key: the folder is watched. A shown library with unsaved
// edits that another program changes is asked about at once; Refresh (F5) is a button too.
TEST_F(EditorWindowTest, ViewsFollowChangesMadeOutside) {
    Open();
    EXPECT_EQ(Text(Control(kRefreshButtonId)), L"Refresh");
    const auto pumpUntil = [&](const std::function<bool()>& shown) {
        for (int wait = 0; wait < 100 && !shown(); ++wait) {
            Sleep(50);
            Pump();
        }
        return shown();
    };
    const auto listed = [&](const std::wstring& label) {
        return SendMessageW(Control(kFilesListId), LB_FINDSTRINGEXACT, WPARAM(-1),
                            reinterpret_cast<LPARAM>(label.c_str())) != LB_ERR;
    };
    WriteFileBytes(simulator / L"NewScenery.cfg", kLiveConfiguration);
    EXPECT_TRUE(pumpUntil([&] { return listed(L"NewScenery.cfg (waiting)"); }));
    EXPECT_NE(Text(Control(kStatusLineId)).find(L"NewScenery.cfg waits"), std::wstring::npos);
    ASSERT_TRUE(DeleteFileW((simulator / L"NewScenery.cfg").c_str()));
    EXPECT_TRUE(pumpUntil([&] { return !listed(L"NewScenery.cfg (waiting)"); }));
    EXPECT_EQ(Text(Control(kStatusLineId)).find(L"NewScenery.cfg"), std::wstring::npos);

    SelectFile(L"Europe.cbi");
    SetFocus(AreaList());
    ListView_SetItemState(AreaList(), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    PressKey(AreaList(), VK_DELETE);
    ASSERT_EQ(ListView_GetItemCount(AreaList()), kEuropeAreas - 1);
    desktop.changedAnswers = {ChangedOnDiskAnswer::Keep};
    WriteFileBytes(simulator / L"Europe.cbi", kEurope + "\r\n");
    EXPECT_TRUE(pumpUntil([&] { return desktop.changedAnswers.empty(); }))
        << "asked at once, not at Save";
    EXPECT_EQ(ListView_GetItemCount(AreaList()), kEuropeAreas - 1) << "the edit stays";

    // F5 shows a file added outside at once, before the watch would.
    WriteFileBytes(simulator / L"Added.cbi", kEurope);
    PressKey(AreaList(), VK_F5);
    EXPECT_TRUE(listed(L"Added.cbi"));
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Ctrl+Shift+S saves the shown library with its edits under a new name; the old file stays.
TEST_F(EditorWindowTest, CtrlShiftSSavesALibraryAsANewOne) {
    Open();
    SelectFile(L"Europe.cbi");
    SetFocus(AreaList());
    ListView_SetItemState(AreaList(), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    PressKey(AreaList(), VK_DELETE);
    desktop.libraryNames = {L"Europe light"};
    PressKey(AreaList(), 'S', true, true);
    EXPECT_TRUE(desktop.libraryNames.empty());
    EXPECT_EQ(ReadFileBytes(simulator / L"Europe.cbi"), kEurope);
    EXPECT_EQ(simulator.Names(),
              (std::set<std::wstring>{L"Europe.cbi", L"Europe light.cbi", L"scenery.cfg"}));
    EXPECT_EQ(Text(Editor()), L"Europe light.cbi - sceneryswitch editor");
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// The window's words: a held file is held by "another program" (this program's own hold is no
// other's, so Windows names none), a folder that does not exist is named so and stays in the
// field, and a waiting NewScenery.cfg is explained with Switch anyway or Cancel.
TEST_F(EditorWindowTest, MessagesNameTheWindowsOwnWaysOn) {
    Open();
    SelectFile(L"Europe.cbi");
    SetFocus(AreaList());
    ListView_SetItemState(AreaList(), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    PressKey(AreaList(), VK_SPACE);
    const HANDLE held = CreateFileW((simulator / L"Europe.cbi").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PressKey(AreaList(), 'S', true);
    CloseHandle(held);
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find(L"another program has it open; close it, then try again."),
              std::wstring::npos)
        << testing::PrintToString(desktop.errors[0]);
    EXPECT_EQ(ReadFileBytes(simulator / L"Europe.cbi"), kEurope);
    desktop.errors.clear();
    PressKey(AreaList(), 'S', true);
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});

    const std::wstring missing = simulator / L"No such folder";
    SetWindowTextW(Control(kFolderEditId), missing.c_str());
    SetFocus(Control(kFolderEditId));
    SendMessageW(Editor(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    Pump();
    EXPECT_EQ(desktop.errors,
              std::vector<std::wstring>{L"The folder " + missing + L" does not exist."});
    EXPECT_EQ(Text(Control(kFolderEditId)), missing) << "the field keeps what was typed";
    desktop.errors.clear();

    WriteFileBytes(simulator / L"NewScenery.cfg", kLiveConfiguration);
    desktop.switchAnswers = {false};
    SendMessageW(Control(kInstallButtonId), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].find(L"NewScenery.cfg stands beside scenery.cfg"), 0u);
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), kLiveConfiguration);
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// The questions before a switch on real files: a library with more active areas than FS9 loads
// names the ones FS9 may leave out, and a restore from the history asks the install guard's
// question for an installer's area that no library holds. Cancelled, nothing changes.
TEST_F(EditorWindowTest, SwitchesAskFirstInTheWindowsWords) {
    std::string big = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
    for (int area = 1; area <= 333; ++area)
        big += "[Area." + std::to_string(area) + "]\r\nTitle=Area " + std::to_string(area) +
               "\r\nLocal=Scenery\\World\r\nLayer=" + std::to_string(area) + "\r\nActive=TRUE\r\n" +
               (area == 1 ? "Required=TRUE\r\n" : "") + "\r\n";
    WriteFileBytes(simulator / L"Big.cbi", big);
    Open();
    SelectFile(L"Big.cbi");
    desktop.activeAnswers = {false};
    SendMessageW(Control(kInstallButtonId), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(desktop.activeAreas.size(), 332u) << "the active areas not marked Required=TRUE";
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), kLiveConfiguration);

    // Europe installed keeps the live scenery.cfg in the history; an installer then adds an area.
    // Europe's Layer= values order its areas otherwise than its file does: installed as it stands.
    SelectFile(L"Europe.cbi");
    desktop.layerOrderAnswers = {LayerOrderAnswer::InstallInFileOrder};
    SendMessageW(Control(kInstallButtonId), BM_CLICK, 0, 0);
    Pump();
    const std::string withInstallersArea =
        ReadFileBytes(simulator / L"scenery.cfg") +
        "\r\n[Area.020]\r\nTitle=LSZH Zurich\r\nLocal=Addon Scenery\\LSZH\r\nLayer=20\r\n"
        "Active=TRUE\r\n";
    WriteFileBytes(simulator / L"scenery.cfg", withInstallersArea);
    desktop.historyPicks = {0};
    desktop.guardAnswers = {GuardAnswer::Cancel};
    SendMessageW(Control(kHistoryButtonId), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(desktop.guardFor, GuardFor::Restore);
    EXPECT_EQ(desktop.guardAreas,
              std::vector<std::wstring>{L"\"LSZH Zurich\" (Addon Scenery\\LSZH)"});
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), withInstallersArea);
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

} // namespace

namespace {

// The scenery folders of Europe.cbi's areas hold LIRF twice: in LIRF Rome (priority 2) and, 7 m
// lower, in Europe (priority 4).
class EditorContentsWindowTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        for (const wchar_t* folder : {L"Addon Scenery\\LIRF\\scenery", L"Scenery\\EURE\\scenery"})
            std::filesystem::create_directories(std::filesystem::path(simulator / folder));
        WriteFileBytes(simulator / L"Addon Scenery\\LIRF\\scenery\\AF2_LIRF.bgl",
                       WriteAirportBgl({{"LIRF", 41.8003, 12.2389, 3}}));
        WriteFileBytes(
            simulator / L"Scenery\\EURE\\scenery\\APX41.bgl",
            WriteAirportBgl({{"LIRF", 41.8003, 12.2389, 10}, {"LIRA", 41.7994, 12.5949, 94}}));
    }
    std::vector<std::wstring> Details() const {
        const HWND list = Control(kContentsListId);
        std::vector<std::wstring> lines;
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            wchar_t label[256] = L"", text[256] = L"";
            ListView_GetItemText(list, i, 0, label, 256);
            ListView_GetItemText(list, i, 1, text, 256);
            lines.push_back(std::wstring(label) + L" | " + text);
        }
        return lines;
    }
};

TEST_F(EditorContentsWindowTest, ShowsWhatEachAreaHoldsAndAnEditChangesTheWinnerWithoutAScan) {
    Open();
    SelectFile(L"Europe.cbi");
    WaitForScan();
    // Rows: Channel Islands Mesh, LIRF Rome, Alpine Airfields (off), Europe, Default Terrain.
    EXPECT_EQ(CellText(1, 3), L"1");
    EXPECT_EQ(CellText(3, 3), L"2");
    EXPECT_EQ(CellText(1, 4),
              L"LIRF copies differ in elevation by 7.0 m; shows LIRF over 1 lower copy");
    EXPECT_EQ(CellText(3, 4),
              L"LIRF copies differ in elevation by 7.0 m; LIRF hidden by LIRF Rome (priority 2)");

    // The details pane follows the selection; a double-click on a hidden airport selects the area
    // whose copy shows.
    ListView_SetItemState(AreaList(), 3, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    const std::vector<std::wstring> details = Details();
    ASSERT_GE(details.size(), 5u);
    EXPECT_EQ(details[0].rfind(L"Files | 1 file, ", 0), 0u) << details[0].c_str();
    EXPECT_EQ(details[3], L"    LIRF | 41.8003, 12.2389, 10.0 m: hidden by LIRF Rome (priority 2), "
                          L"AF2_LIRF.bgl");
    NMITEMACTIVATE activate{};
    activate.hdr = {Control(kContentsListId), UINT_PTR(kContentsListId), UINT(LVN_ITEMACTIVATE)};
    activate.iItem = 3;
    SendMessageW(Editor(), WM_NOTIFY, kContentsListId, reinterpret_cast<LPARAM>(&activate));
    Pump();
    EXPECT_EQ(ListView_GetNextItem(AreaList(), -1, LVNI_SELECTED), 1);

    // LIRF Rome off: Europe's copy shows, worked out from memory.
    PressKey(AreaList(), VK_SPACE);
    EXPECT_FALSE(window->Scanning());
    EXPECT_EQ(CellText(3, 4), L"");
    EXPECT_EQ(CellText(1, 4), L"");
    ListView_SetItemState(AreaList(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(AreaList(), 3, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    EXPECT_EQ(Details()[3], L"    LIRF | 41.8003, 12.2389, 10.0 m: this copy shows");
}

// What the Airports dialog showed, read from inside its modal loop, and the row chosen.
struct AirportsSeen {
    std::vector<std::wstring> found;     // the rows for "LIRF"
    std::vector<std::wstring> conflicts; // the rows of Conflicts only, with no ident
};
AirportsSeen* gAirportsSeen = nullptr;
// The Airports dialog's controls, as the window numbers them.
constexpr int kIdentEdit = 101, kConflictsCheck = 102, kCopiesList = 103;

std::vector<std::wstring> CopyRows(HWND dialog) {
    const HWND list = GetDlgItem(dialog, kCopiesList);
    std::vector<std::wstring> rows;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        std::wstring line;
        for (int column = 0; column < 4; ++column) {
            wchar_t text[256] = L"";
            ListView_GetItemText(list, row, column, text, 256);
            line += std::wstring(text) + L"|";
        }
        rows.push_back(line);
    }
    return rows;
}

BOOL CALLBACK FindAirportsDialog(HWND window, LPARAM found) {
    wchar_t title[32] = L"";
    GetWindowTextW(window, title, 32);
    if (!IsWindowVisible(window) || std::wstring(title) != L"Airports")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Types an ident, reads the copies, looks at Conflicts only, and chooses Europe's copy of LIRF.
void CALLBACK AnswerAirports(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindAirportsDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || !gAirportsSeen)
        return;
    KillTimer(nullptr, timer);
    SetDlgItemTextW(dialog, kIdentEdit, L"");
    CheckDlgButton(dialog, kConflictsCheck, BST_CHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kConflictsCheck, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kConflictsCheck)));
    gAirportsSeen->conflicts = CopyRows(dialog);
    CheckDlgButton(dialog, kConflictsCheck, BST_UNCHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kConflictsCheck, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kConflictsCheck)));
    SetDlgItemTextW(dialog, kIdentEdit, L"LIRF");
    gAirportsSeen->found = CopyRows(dialog);
    const HWND list = GetDlgItem(dialog, kCopiesList);
    for (int row = 0; row < int(gAirportsSeen->found.size()); ++row)
        if (gAirportsSeen->found[row].find(L"Europe") != std::wstring::npos)
            ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

TEST_F(EditorContentsWindowTest, AirportsFindsEveryCopyAndSelectsTheChosenCopysArea) {
    Open();
    SelectFile(L"Europe.cbi");
    WaitForScan();
    AirportsSeen seen;
    gAirportsSeen = &seen;
    SetTimer(nullptr, 0, 50, AnswerAirports);
    SendMessageW(Control(kAirportsButtonId), BM_CLICK, 0, 0);
    Pump();
    gAirportsSeen = nullptr;
    // LIRF in LIRF Rome and in Europe; LIRA, in Europe alone, is no conflict.
    ASSERT_EQ(seen.found.size(), 2u);
    ASSERT_EQ(seen.conflicts.size(), 2u);
    for (const std::wstring& row : seen.conflicts)
        EXPECT_NE(row.find(L"LIRF"), std::wstring::npos) << row.c_str();
    EXPECT_NE(seen.found[0].find(L"Europe"), std::wstring::npos) << "loaded first";
    EXPECT_NE(seen.found[1].find(L"LIRF Rome"), std::wstring::npos) << "loaded last";
    EXPECT_EQ(ListView_GetNextItem(AreaList(), -1, LVNI_SELECTED), 3) << "Europe's row";
}

} // namespace
