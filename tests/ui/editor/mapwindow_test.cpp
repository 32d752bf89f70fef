// The map's window under Wine, driven by the messages a player's wheel, mouse and keys send: it
// zooms about the cursor, pans, goes Home, names the hovered airport, and reports a clicked dot's
// area. Needs a display.
#include "ui/editor/map/mapwindow.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const std::vector<MapAirport> kAirports{
    {51.4700, -0.4543, L"EGLL", 3, L"UK Heathrow", false, 2},
    {49.0097, 2.5479, L"LFPG", 5, L"Paris CDG", true, 1},
    {40.6413, -73.7781, L"KJFK", 7, L"New York City", false, 1},
    {-33.9399, 151.1753, L"YSSY", 9, L"Sydney", false, 3},
};

std::wstring Text(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

class MapWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void SetUp() override {
        owner = CreateWindowExW(0, WC_STATICW, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        map.emplace(GetModuleHandleW(nullptr), owner,
                    [this](std::size_t area) { selected.push_back(area); });
        map->SetAirports(kAirports);
        SetWindowPos(Map(), HWND_TOP, 20, 20, 800, 500, 0);
        map->Show();
        Pump();
    }

    void TearDown() override {
        map.reset();
        DestroyWindow(owner);
    }

    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    HWND Map() const { return map->Handle(); }
    POINT At(const MapAirport& airport) const {
        return map->ClientPoint({airport.latitude, airport.longitude});
    }

    void Wheel(POINT client, int delta) {
        POINT screen = client;
        ClientToScreen(Map(), &screen);
        SendMessageW(Map(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
    }
    void Mouse(UINT message, POINT client, WPARAM buttons = 0) {
        SendMessageW(Map(), message, buttons, MAKELPARAM(client.x, client.y));
    }
    void Key(WPARAM key) {
        SendMessageW(Map(), WM_KEYDOWN, key, 1);
        SendMessageW(Map(), WM_KEYUP, key, 0xC0000001);
    }

    HWND owner = nullptr;
    std::optional<MapWindow> map;
    std::vector<std::size_t> selected;
};

TEST_F(MapWindowTest, IsAWindowOfItsOwnTitledMapAndOwnedByTheEditor) {
    EXPECT_EQ(Text(Map()), L"Map");
    EXPECT_TRUE(IsWindowVisible(Map()));
    EXPECT_EQ(GetWindow(Map(), GW_OWNER), owner);
    EXPECT_EQ(map->Map().ZoomLevel(), 1) << "it opens on the whole world";
    SendMessageW(Map(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(Map())) << "closing hides it";
    EXPECT_TRUE(IsWindow(Map()));
}

TEST_F(MapWindowTest, TheWheelZoomsAboutTheCursorAndTheKeysAboutTheCentre) {
    const POINT london = At(kAirports[0]);
    Wheel(london, 2 * WHEEL_DELTA);
    EXPECT_NEAR(map->Map().ZoomLevel(), 2, 1e-9) << "two notches double the scale";
    EXPECT_NEAR(At(kAirports[0]).x, london.x, 1);
    EXPECT_NEAR(At(kAirports[0]).y, london.y, 1);
    Wheel(london, -WHEEL_DELTA);
    EXPECT_NEAR(map->Map().ZoomLevel(), std::sqrt(2.0), 1e-9);

    const GeoPoint centre = map->Map().Centre();
    Key(VK_OEM_PLUS);
    Key(VK_ADD);
    EXPECT_NEAR(map->Map().ZoomLevel(), 4 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(map->Map().Centre().latitude, centre.latitude, 1e-6);
    EXPECT_NEAR(map->Map().Centre().longitude, centre.longitude, 1e-6);
    Key(VK_SUBTRACT);
    EXPECT_NEAR(map->Map().ZoomLevel(), 2 * std::sqrt(2.0), 1e-9);
    Key(VK_HOME);
    EXPECT_EQ(map->Map().ZoomLevel(), 1);
    EXPECT_EQ(selected, std::vector<std::size_t>{});
}

TEST_F(MapWindowTest, DraggingAndTheArrowKeysPan) {
    Key(VK_ADD);
    Key(VK_ADD);
    const POINT from = At(kAirports[0]);
    const POINT to{from.x + 60, from.y + 40};
    Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{from.x + 30, from.y + 20}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to);
    EXPECT_NEAR(At(kAirports[0]).x, to.x, 1) << "London went with the mouse";
    EXPECT_NEAR(At(kAirports[0]).y, to.y, 1);
    EXPECT_EQ(selected, std::vector<std::size_t>{}) << "a drag ending on a dot is no click";

    const double longitude = map->Map().Centre().longitude;
    Key(VK_RIGHT);
    EXPECT_GT(map->Map().Centre().longitude, longitude) << "the view looks further east";
    const double latitude = map->Map().Centre().latitude;
    Key(VK_UP);
    EXPECT_GT(map->Map().Centre().latitude, latitude) << "and further north";
}

TEST_F(MapWindowTest, HoveringNamesTheAirportAndClickingReportsItsArea) {
    const HWND statusBar = FindWindowExW(Map(), nullptr, STATUSCLASSNAMEW, nullptr);
    ASSERT_TRUE(statusBar);
    EXPECT_EQ(Text(statusBar), map->StatusText());
    EXPECT_EQ(map->StatusText(), L"4 airports");

    // Zoomed in, so that London and Paris are apart.
    Wheel(At(kAirports[0]), 8 * WHEEL_DELTA);
    POINT paris = At(kAirports[1]);
    Mouse(WM_MOUSEMOVE, POINT{paris.x + 2, paris.y - 1});
    EXPECT_EQ(Text(statusBar), L"LFPG from Paris CDG");
    const POINT london = At(kAirports[0]);
    Mouse(WM_MOUSEMOVE, london);
    EXPECT_EQ(Text(statusBar), L"EGLL from UK Heathrow, shown over 1 lower copy");

    Mouse(WM_LBUTTONDOWN, london, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, london);
    Mouse(WM_LBUTTONDOWN, paris, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{paris.x + 1, paris.y}, MK_LBUTTON); // a hand's tremble
    Mouse(WM_LBUTTONUP, POINT{paris.x + 1, paris.y});
    Mouse(WM_LBUTTONDOWN, POINT{5, 5}, MK_LBUTTON); // over the sea
    Mouse(WM_LBUTTONUP, POINT{5, 5});
    EXPECT_EQ(selected, (std::vector<std::size_t>{3, 5}));
}

TEST_F(MapWindowTest, DrawsTheDotsInTheirColours) {
    map->SelectAreas({3}); // London's area; Paris's no longer
    Wheel(At(kAirports[0]), 8 * WHEEL_DELTA);
    RedrawWindow(Map(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const HDC dc = GetDC(Map());
    const auto pixel = [&](const MapAirport& airport) {
        const POINT at = At(airport);
        return GetPixel(dc, at.x, at.y);
    };
    const auto colour = [](std::uint32_t rgb) {
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    };
    EXPECT_EQ(pixel(kAirports[0]), colour(kSelectedColour));
    EXPECT_EQ(pixel(kAirports[1]), colour(kDotColour));
    ReleaseDC(Map(), dc);
}

// Moved to a monitor of 1.5 times the DPI, the map shows the same places on more pixels, and its
// dots are larger to the same degree.
TEST_F(MapWindowTest, ADpiChangeKeepsThePlacesInView) {
    const auto getDpiForWindow = reinterpret_cast<UINT(WINAPI*)(HWND)>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const int dpi = getDpiForWindow ? int(getDpiForWindow(Map())) : 96;
    if (const char* expected = std::getenv("EXPECTED_DPI")) {
        ASSERT_EQ(dpi, std::atoi(expected));
    }
    Wheel(At(kAirports[0]), 4 * WHEEL_DELTA);
    const GeoPoint centre = map->Map().Centre();
    const double zoom = map->Map().ZoomLevel();
    RECT window;
    GetWindowRect(Map(), &window);
    RECT suggested{window.left, window.top, window.left + (window.right - window.left) * 3 / 2,
                   window.top + (window.bottom - window.top) * 3 / 2};
    SendMessageW(Map(), WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_NEAR(map->Map().Centre().latitude, centre.latitude, 0.5);
    EXPECT_NEAR(map->Map().Centre().longitude, centre.longitude, 0.5);
    EXPECT_NEAR(map->Map().ZoomLevel(), zoom, zoom * 0.02);
    // Just beyond the reach of a selected dot at the old DPI, within it at the new one.
    const POINT paris = At(kAirports[1]);
    Mouse(WM_MOUSEMOVE, POINT{paris.x + MulDiv(7, dpi, 96) + 2, paris.y});
    EXPECT_EQ(map->StatusText(), L"LFPG from Paris CDG");
}

} // namespace
