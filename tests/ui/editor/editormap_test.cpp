// The map opened from the library editor under Wine, on real files: it shows the airports the
// scan found in the shown library's active areas, a click on a dot selects that area in the list,
// and the list's selection and edits show on the map at once. Needs a display.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/filesystem.h"
#include "editorfakes.h"
#include "editorwindowfixture.h"
#include "support/bglwriter.h"
#include "support/tempfolder.h"
#include "ui/editor/editorwindow.h"

namespace {

// EGLL is in three areas, EGKK in two: the top one of each wins.
const std::string kLibrary = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                             "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\n"
                             "Layer=1\r\nActive=TRUE\r\n\r\n"
                             "[Area.002]\r\nTitle=UK Airports\r\nLocal=Addon Scenery\\UK\r\n"
                             "Layer=2\r\nActive=TRUE\r\n\r\n"
                             "[Area.003]\r\nTitle=UK Heathrow\r\nLocal=Addon Scenery\\EGLL\r\n"
                             "Layer=3\r\nActive=TRUE\r\n";

const TestAirport kEgll{"EGLL", 51.47, -0.45, 25}, kEgkk{"EGKK", 51.15, -0.19, 62},
    kLfpg{"LFPG", 49.01, 2.55, 119};

class EditorMapTest : public EditorWindowFixture {
protected:
    EditorMapTest() : EditorWindowFixture(L"editor-map-fs9") {}

    void SetUp() override {
        WriteFileBytes(simulator / L"scenery.cfg", kLibrary);
        WriteFileBytes(simulator / L"Europe.cbi", kLibrary);
        const std::pair<const wchar_t*, std::vector<TestAirport>> held[] = {
            {L"Scenery\\World", {kEgll, kEgkk, kLfpg}},
            {L"Addon Scenery\\UK", {kEgll, kEgkk}},
            {L"Addon Scenery\\EGLL", {kEgll}}};
        for (const auto& [local, airports] : held) {
            const std::wstring folder = simulator / (local + std::wstring(L"\\scenery"));
            std::filesystem::create_directories(std::filesystem::path(folder));
            WriteFileBytes(folder + L"\\airports.bgl", WriteAirportBgl(airports));
        }
        Open();
    }

    const MapAirport& Airport(const std::wstring& ident) const {
        const std::vector<MapAirport>& airports = window->Map()->Map().Airports();
        const auto found = std::find_if(airports.begin(), airports.end(),
                                        [&](const MapAirport& a) { return a.ident == ident; });
        EXPECT_NE(found, airports.end()) << std::string(ident.begin(), ident.end());
        return *found;
    }

    void Click(const std::wstring& ident) {
        const MapAirport& airport = Airport(ident);
        const POINT at = window->Map()->ClientPoint({airport.latitude, airport.longitude});
        const HWND map = window->Map()->Handle();
        PostMessageW(map, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(map, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }

    std::vector<std::wstring> SelectedTitles() const {
        std::vector<std::wstring> titles;
        for (int row = ListView_GetNextItem(AreaList(), -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(AreaList(), row, LVNI_SELECTED)) {
            wchar_t text[256] = L"";
            ListView_GetItemText(AreaList(), row, 1, text, 256);
            titles.push_back(text);
        }
        return titles;
    }
};

// Opened while the scan may still run: the dots come with its answers.
TEST_F(EditorMapTest, CtrlMOpensTheMapOfTheShownFilesActiveAreas) {
    SelectFile(L"Europe.cbi");
    EXPECT_EQ(window->Map(), nullptr) << "opened only when asked for";
    PressKey(AreaList(), 'M', true);
    ASSERT_NE(window->Map(), nullptr);
    WaitForScan();
    const HWND map = window->Map()->Handle();
    EXPECT_TRUE(IsWindowVisible(map));
    EXPECT_EQ(GetWindow(map, GW_OWNER), Editor());
    EXPECT_EQ(window->Map()->Map().Airports().size(), 3u);
    EXPECT_EQ(Airport(L"EGLL").areaTitle, L"UK Heathrow");
    EXPECT_EQ(Airport(L"EGLL").copies, 3u);
    EXPECT_EQ(Airport(L"EGKK").areaTitle, L"UK Airports");
    EXPECT_EQ(Airport(L"LFPG").copies, 1u);

    // The map's own keys stay its own: + there zooms the map.
    PostMessageW(map, WM_KEYDOWN, VK_ADD, 1);
    Pump();
    EXPECT_EQ(window->Map()->Map().ZoomLevel(), 2);
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

TEST_F(EditorMapTest, ClickingADotSelectsItsAreaAndTheSelectionShowsOnTheMap) {
    SelectFile(L"Europe.cbi");
    WaitForScan();
    SendMessageW(Editor(), WM_COMMAND, MAKEWPARAM(kMapButtonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(Editor(), kMapButtonId)));
    Pump();
    ASSERT_NE(window->Map(), nullptr);
    // Zoomed in on London, so that its two airports are apart.
    const HWND map = window->Map()->Handle();
    POINT london = window->Map()->ClientPoint({51.3, -0.3});
    ClientToScreen(map, &london);
    PostMessageW(map, WM_MOUSEWHEEL, MAKEWPARAM(0, 10 * WHEEL_DELTA),
                 MAKELPARAM(london.x, london.y));
    Pump();
    EXPECT_NEAR(window->Map()->Map().ZoomLevel(), 32, 1e-9);

    Click(L"EGKK");
    EXPECT_EQ(SelectedTitles(), std::vector<std::wstring>{L"UK Airports"});
    EXPECT_TRUE(Airport(L"EGKK").inSelectedArea);
    EXPECT_FALSE(Airport(L"EGLL").inSelectedArea);
    Click(L"EGLL");
    EXPECT_EQ(SelectedTitles(), std::vector<std::wstring>{L"UK Heathrow"});
    EXPECT_TRUE(Airport(L"EGLL").inSelectedArea);
    EXPECT_FALSE(Airport(L"EGKK").inSelectedArea);

    {
        SCOPED_TRACE("a filter hiding the area: the whole list again, with the area selected");
        SetWindowTextW(GetDlgItem(Editor(), kFilterEditId), L"Terrain");
        Pump();
        Click(L"EGKK");
        EXPECT_EQ(SelectedTitles(), std::vector<std::wstring>{L"UK Airports"});
        EXPECT_EQ(ListView_GetItemCount(AreaList()), 3);
    }
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

// Turning off the area whose copy shows: the next one down shows, on the map at once, without a
// rescan.
TEST_F(EditorMapTest, TurningAnAreaOffChangesTheWinnerOnTheMap) {
    SelectFile(L"Europe.cbi");
    WaitForScan();
    PressKey(AreaList(), 'M', true);
    ASSERT_NE(window->Map(), nullptr);
    SetFocus(AreaList());
    ListView_SetItemState(AreaList(), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    PressKey(AreaList(), VK_SPACE);
    EXPECT_FALSE(window->Scanning()) << "worked out from what the scan read";
    EXPECT_EQ(Airport(L"EGLL").areaTitle, L"UK Airports");
    EXPECT_EQ(Airport(L"EGLL").copies, 2u);
    PressKey(AreaList(), 'Z', true);
    EXPECT_EQ(Airport(L"EGLL").areaTitle, L"UK Heathrow");
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
}

} // namespace
