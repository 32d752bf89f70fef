// The library editor as a real window on real files, driven by window messages as a player's
// keys and clicks would drive it. Needs a display.
#include "ui/editor/editorwindow.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdlib>
#include <optional>

#include "base/error.h"
#include "base/filesystem.h"
#include "editorfakes.h"
#include "support/tempfolder.h"
#include "support/workingdirectory.h"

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

class EditorWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                           ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        WriteFileBytes(simulator / L"scenery.cfg", kLiveConfiguration);
        WriteFileBytes(simulator / L"Europe.cbi", kEurope);
    }

    void Open() {
        EditorOperations operations = FileEditorOperations(SystemFileSystem());
        operations.locateSimulatorFolder = [] {
            return std::wstring();
        };
        window.emplace(GetModuleHandleW(nullptr), desktop, std::move(operations),
                       SystemFileSystem());
        window->Open(simulator.Path(), SW_SHOWNORMAL);
        Pump();
    }

    // The program's message loop, until no message waits.
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!window->PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    HWND Editor() const { return window->Handle(); }
    HWND Control(int id) const { return GetDlgItem(Editor(), id); }
    HWND AreaList() const { return Control(kAreaListId); }

    // Selects the file whose label starts with `name` in the file list, as a click would.
    void SelectFile(const std::wstring& name) {
        const HWND files = Control(kFilesListId);
        const LRESULT index =
            SendMessageW(files, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
        ASSERT_NE(index, LB_ERR) << "no file " << std::string(name.begin(), name.end());
        SendMessageW(files, LB_SETCURSEL, WPARAM(index), 0);
        SendMessageW(Editor(), WM_COMMAND, MAKEWPARAM(kFilesListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(files));
        Pump();
    }

    std::wstring CellText(int row, int column) const {
        wchar_t text[256] = L"";
        ListView_GetItemText(AreaList(), row, column, text, 256);
        return text;
    }

    // A key pressed and let go on `control`, with Ctrl held down when `control` says so.
    void PressKey(HWND target, WPARAM key, bool withControl = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = withControl ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        Pump();
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }

    TempFolder simulator{L"editor-window-fs9"};
    ScriptedEditorDesktop desktop; // no answers: a question asked is an error
    WorkingDirectoryGuard workingDirectory{SystemFileSystem()};
    std::optional<EditorWindow> window;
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
    const std::vector<int> expected{kFolderEditId,   kBrowseButtonId,   kFilesListId,
                                    kFilterEditId,   kAreaListId,       kToggleButtonId,
                                    kMoveUpButtonId, kMoveDownButtonId, kRemoveButtonId,
                                    kAddButtonId,    kInstallButtonId,  kHistoryButtonId};
    EXPECT_EQ(order, expected) << "Undo and Save are disabled, as nothing changed yet";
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
    EXPECT_EQ(simulator.Names(), (std::set<std::wstring>{L"Europe.cbi", L"scenery.cfg"}));
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

} // namespace
