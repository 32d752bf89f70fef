// The world map without a window: projection, zoom about a point, pan limits, Home, DPI changes,
// hit-testing, the dots' order and painting, and the land it draws.
#include "ui/editor/map/worldmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr double kNear = 1e-9;

MapAirport Airport(const wchar_t* ident, double latitude, double longitude, std::size_t area = 0,
                   bool selected = false, unsigned copies = 1) {
    return MapAirport{latitude, longitude, ident, area, L"Area " + std::to_wstring(area),
                      selected, copies};
}

DotLook Radii(int plain, int selected) {
    DotLook look;
    look.radius = plain;
    look.selectedRadius = selected;
    return look;
}

// A map whose view is twice as wide as high: the whole world fills it at 2 pixels a degree.
WorldMap Map(int width = 720, int height = 360) {
    WorldMap map;
    map.SetViewSize(width, height);
    return map;
}

void ExpectAt(const WorldMap& map, GeoPoint place, double x, double y) {
    const ViewPoint point = map.ToView(place);
    EXPECT_NEAR(point.x, x, kNear) << place.latitude << ", " << place.longitude;
    EXPECT_NEAR(point.y, y, kNear) << place.latitude << ", " << place.longitude;
}

TEST(WorldMapTest, HomeShowsTheWholeWorldCentred) {
    {
        SCOPED_TRACE("a view of the world's shape");
        const WorldMap map = Map(720, 360);
        EXPECT_EQ(map.PixelsPerDegree(), 2);
        ExpectAt(map, {90, -180}, 0, 0);
        ExpectAt(map, {-90, 180}, 720, 360);
        ExpectAt(map, {51.5, -0.5}, 359, 77);
    }
    {
        SCOPED_TRACE("a wide view: the height decides, the world is centred across");
        const WorldMap map = Map(1000, 360);
        ExpectAt(map, {90, -180}, 140, 0);
        ExpectAt(map, {-90, 180}, 860, 360);
    }
    {
        SCOPED_TRACE("a tall view: the width decides, the world is centred down");
        const WorldMap map = Map(360, 400);
        ExpectAt(map, {90, -180}, 0, 110);
        ExpectAt(map, {-90, 180}, 360, 290);
    }
}

TEST(WorldMapTest, ToGeoUndoesToView) {
    WorldMap map = Map(800, 500);
    map.ZoomAt({123, 77}, 7.3);
    for (const GeoPoint place : {GeoPoint{51.47, -0.46}, GeoPoint{-33.9, 151.2}, GeoPoint{0, 0}}) {
        const GeoPoint back = map.ToGeo(map.ToView(place));
        EXPECT_NEAR(back.latitude, place.latitude, kNear);
        EXPECT_NEAR(back.longitude, place.longitude, kNear);
    }
}

// Wherever the cursor is, the place under it stays under it while the zoom is within its limits.
TEST(WorldMapTest, ZoomKeepsThePlaceUnderTheCursor) {
    struct Case {
        const char* name;
        ViewPoint cursor;
        std::vector<double> factors;
    };
    const Case cases[] = {
        {"in and in again over Europe", {370, 70}, {2, 3}},
        {"in, then partly out", {100, 250}, {8, 0.5}},
        {"at a corner", {0, 0}, {4}},
        {"by a wheel notch's factor many times", {500, 100}, {1.4142, 1.4142, 1.4142, 1.4142}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WorldMap map = Map();
        for (const double factor : test.factors) {
            const GeoPoint before = map.ToGeo(test.cursor);
            map.ZoomAt(test.cursor, factor);
            const ViewPoint after = map.ToView(before);
            EXPECT_NEAR(after.x, test.cursor.x, 1e-6);
            EXPECT_NEAR(after.y, test.cursor.y, 1e-6);
        }
    }
}

TEST(WorldMapTest, ZoomStopsAtTheWholeWorldAndAtItsDeepest) {
    WorldMap map = Map();
    map.ZoomAt({10, 10}, 0.5);
    EXPECT_EQ(map.ZoomLevel(), 1) << "no further out than the whole world";
    ExpectAt(map, {90, -180}, 0, 0);
    map.ZoomAt({10, 10}, 1e6);
    EXPECT_NEAR(map.ZoomLevel(), WorldMap::kMostZoom, 1e-9);
    map.Zoom(2);
    EXPECT_NEAR(map.ZoomLevel(), WorldMap::kMostZoom, 1e-9);
}

TEST(WorldMapTest, PanningKeepsTheWorldInView) {
    WorldMap map = Map();
    {
        SCOPED_TRACE("the whole world shown: it does not move");
        map.Pan(100, -50);
        ExpectAt(map, {90, -180}, 0, 0);
    }
    map.Zoom(4);
    const GeoPoint centre = map.Centre();
    map.Pan(30, -20);
    EXPECT_NEAR(map.Centre().longitude, centre.longitude - 30 / map.PixelsPerDegree(), kNear);
    EXPECT_NEAR(map.Centre().latitude, centre.latitude - 20 / map.PixelsPerDegree(), kNear);
    {
        SCOPED_TRACE(
            "dragged far right and down: the world's west and north edges stop at the view's");
        map.Pan(1e6, 1e6);
        ExpectAt(map, {90, -180}, 0, 0);
    }
    {
        SCOPED_TRACE("dragged far left and up: its east and south edges stop at the view's");
        map.Pan(-1e6, -1e6);
        ExpectAt(map, {-90, 180}, 720, 360);
    }
    {
        SCOPED_TRACE("a wide view zoomed in only so far that the world is still less wide: "
                     "it stays centred across and pans down");
        WorldMap wide = Map(1000, 360);
        wide.Zoom(1.2); // 2.4 pixels a degree: 864 x 432
        wide.Pan(-1e6, 1e6);
        ExpectAt(wide, {90, -180}, 68, 0);
        wide.Pan(0, -1e6);
        ExpectAt(wide, {-90, 180}, 932, 360);
    }
}

TEST(WorldMapTest, HomeAfterZoomAndPanShowsTheWholeWorldAgain) {
    WorldMap map = Map(900, 600);
    const ViewPoint corner = map.ToView({90, -180});
    map.ZoomAt({600, 100}, 37);
    map.Pan(-250, 80);
    map.Home();
    EXPECT_EQ(map.ZoomLevel(), 1);
    EXPECT_NEAR(map.ToView({90, -180}).x, corner.x, kNear);
    EXPECT_NEAR(map.ToView({90, -180}).y, corner.y, kNear);
}

TEST(WorldMapTest, ResizingAndDpiChangesKeepWhatIsInView) {
    WorldMap map = Map(720, 360);
    map.ZoomAt({400, 90}, 10);
    const GeoPoint centre = map.Centre();
    {
        SCOPED_TRACE("a larger window: the same centre and scale, more around it");
        const double scale = map.PixelsPerDegree();
        map.SetViewSize(1000, 500);
        EXPECT_NEAR(map.Centre().latitude, centre.latitude, kNear);
        EXPECT_NEAR(map.Centre().longitude, centre.longitude, kNear);
        EXPECT_EQ(map.PixelsPerDegree(), scale);
    }
    {
        SCOPED_TRACE("to 144 dpi: the same places on 1.5 times the pixels");
        const GeoPoint topLeft = map.ToGeo({0, 0});
        const double zoom = map.ZoomLevel();
        map.ScaleBy(1.5);
        EXPECT_EQ(map.ViewWidth(), 1500);
        EXPECT_EQ(map.ViewHeight(), 750);
        EXPECT_NEAR(map.ToGeo({0, 0}).latitude, topLeft.latitude, kNear);
        EXPECT_NEAR(map.ToGeo({0, 0}).longitude, topLeft.longitude, kNear);
        EXPECT_NEAR(map.ZoomLevel(), zoom, 1e-9);
    }
    {
        SCOPED_TRACE("a window grown at Home: the whole world, larger");
        WorldMap home = Map(720, 360);
        home.SetViewSize(1440, 720);
        EXPECT_EQ(home.ZoomLevel(), 1);
        ExpectAt(home, {90, -180}, 0, 0);
    }
}

TEST(WorldMapTest, AirportAtFindsTheDotUnderThePoint) {
    WorldMap map = Map(); // 2 pixels a degree
    map.SetAirports({
        Airport(L"EGLL", 51.47, -0.46, 3),        // (359.08, 77.06)
        Airport(L"EGKK", 51.15, -0.19, 4),        // (359.62, 77.70)
        Airport(L"LFPG", 49.01, 2.55, 5),         // (365.10, 81.98)
        Airport(L"KJFK", 40.64, -73.78, 6),       // (212.44, 98.72)
        Airport(L"KLGA", 40.64, -73.78, 7, true), // on KJFK, selected: on top
        Airport(L"KEWR", 40.64, -73.78, 8, false, 2),
    });
    struct Case {
        const char* name;
        ViewPoint point;
        int radius; // of every dot
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"on a dot", {365, 82}, 4, 2},
        {"between two, nearer the second", {359.5, 77.6}, 4, 1},
        {"between two, nearer the first", {359.0, 77.0}, 4, 0},
        {"just outside the radius", {365, 87}, 4, std::nullopt},
        {"just inside it", {365.1, 85.9}, 4, 2},
        {"on dots at one place: the selected one drawn on top", {212.44, 98.72}, 4, 4},
        {"over the sea", {600, 300}, 10, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(map.AirportAt(test.point, Radii(test.radius, test.radius)), test.expected);
    }
    {
        SCOPED_TRACE("zoomed in, the two London airports are apart");
        map.ZoomAt({359.3, 77.4}, 100);
        const ViewPoint gatwick = map.ToView({51.15, -0.19});
        EXPECT_EQ(map.AirportAt({gatwick.x + 3, gatwick.y}, Radii(4, 4)), 1u);
    }
    {
        SCOPED_TRACE("a plain dot under a larger selected one: the selected one, which hides it");
        WorldMap london = Map();
        london.SetAirports({Airport(L"EGLL", 51.47, -0.46, 3),       // (359.08, 77.06)
                            Airport(L"EGLC", 51.50, 1.0, 4, true)}); // (362.00, 77.00)
        EXPECT_EQ(london.AirportAt({359.2, 77.05}, Radii(3, 5)), 1u);
        EXPECT_EQ(london.AirportAt({356.5, 77.05}, Radii(3, 5)), 0u) << "beside it";
        EXPECT_EQ(london.AirportAt({355.5, 77.05}, Radii(3, 5)), std::nullopt);
        EXPECT_EQ(london.AirportAt({355.5, 77.05}, Radii(3, 5), 1), 0u) << "with slack";
    }
}

TEST(WorldMapTest, VisibleDotsAreTheOnesInViewWithTheSelectedAreaOnTop) {
    WorldMap map = Map();
    map.SetAirports({
        Airport(L"EGLL", 51.47, -0.46, 3, true),
        Airport(L"EGKK", 51.15, -0.19, 4, false, 3),
        Airport(L"LFPG", 49.01, 2.55, 5),
        Airport(L"NZQN", -45.02, 168.74, 6),
    });
    std::vector<std::uint32_t> order;
    for (const MapDot& dot : map.VisibleDots(0))
        order.push_back(dot.airport);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 1, 0})) << "plain, several copies, selected";
    const std::vector<MapDot> dots = map.VisibleDots(0);
    EXPECT_TRUE(dots.back().selected);
    EXPECT_TRUE(dots[2].severalCopies);
    EXPECT_EQ(dots[0].x, 365);
    EXPECT_EQ(dots[0].y, 82);

    // Zoomed in on London: Paris and Queenstown are out of view; Paris comes back with a margin.
    map.ZoomAt(map.ToView({51.3, -0.3}), 200);
    order.clear();
    for (const MapDot& dot : map.VisibleDots(0))
        order.push_back(dot.airport);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(map.VisibleDots(2000).size(), 3u);
}

TEST(WorldMapTest, DescribeNamesTheIdentAndTheAreaWhoseCopyShows) {
    WorldMap map;
    map.SetAirports({
        MapAirport{51.47, -0.46, L"EGLL", 3, L"UK Heathrow", false, 1},
        MapAirport{51.47, -0.46, L"EGKK", 3, L"UK Gatwick", false, 2},
        MapAirport{51.47, -0.46, L"LFPG", 3, L"Paris CDG", true, 4},
    });
    EXPECT_EQ(map.Describe(0), L"EGLL from UK Heathrow");
    EXPECT_EQ(map.Describe(1), L"EGKK from UK Gatwick, shown over 1 lower copy");
    EXPECT_EQ(map.Describe(2), L"LFPG from Paris CDG, shown over 3 lower copies");
    EXPECT_EQ(map.Describe(3), L"");
}

class PaintDotsTest : public testing::Test {
protected:
    static constexpr int kWidth = 40, kHeight = 30;
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y * kStride + x)]; }
    void Paint(const std::vector<MapDot>& dots, DotLook look = {}) {
        PixelBuffer buffer{pixels.data(), kWidth, kHeight, kStride};
        PaintDots(dots, look, buffer);
    }
    static constexpr int kStride = kWidth + 3; // rows wider than the view, as DIBs may be
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kStride * kHeight, 0x123456);
};

TEST_F(PaintDotsTest, EachKindOfDotHasItsColourAndOutline) {
    Paint({MapDot{5, 5, 0, false, false}, MapDot{15, 5, 1, false, true},
           MapDot{25, 10, 2, true, false}, MapDot{25, 20, 3, true, true}});
    EXPECT_EQ(At(5, 5), kDotColour);
    EXPECT_EQ(At(5 + 3, 5), kOutlineColour);
    EXPECT_EQ(At(5 + 5, 5), 0x123456u) << "beyond the dot, the map stays";
    EXPECT_EQ(At(15, 5), kSeveralCopiesColour);
    EXPECT_NE(At(15 + 2, 5), kSeveralCopiesColour) << "a thicker outline marks several copies";
    EXPECT_EQ(At(25, 10), kSelectedColour);
    EXPECT_EQ(At(25 + 4, 10), kSelectedColour) << "the selected area's dots are larger";
    EXPECT_EQ(At(25, 20), kSelectedColour);
    EXPECT_NE(At(25 + 4, 20), kSelectedColour) << "selected, and marked for several copies";
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(pixels[std::size_t(y * kStride + kWidth)], 0x123456u) << "past the row's width";
}

TEST_F(PaintDotsTest, LaterDotsAndTheHoveredOneAreOnTop) {
    Paint({MapDot{10, 10, 0, false, false}, MapDot{11, 10, 1, true, false}});
    EXPECT_EQ(At(10, 10), kSelectedColour);
    Paint({MapDot{10, 10, 0, false, false}, MapDot{11, 10, 1, true, false}},
          DotLook{3, 5, 1, std::size_t(0)});
    EXPECT_EQ(At(10, 10), kDotColour) << "the hovered dot over the selected one";
    EXPECT_EQ(At(10 + 5, 10), 0xFFFFFFu) << "in a white ring";
}

TEST_F(PaintDotsTest, DotsAtAndBeyondTheEdgesAreClipped) {
    Paint({MapDot{0, 0, 0, false, false}, MapDot{-4, 15, 1, true, false},
           MapDot{kWidth + 2, kHeight + 2, 2, true, true}, MapDot{-100000, 100000, 3, true, true}});
    EXPECT_EQ(At(0, 0), kDotColour);
    EXPECT_EQ(At(0, 15), kSelectedColour);
    EXPECT_EQ(At(1, 15), kOutlineColour);
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), 0xB03000u);
    EXPECT_EQ(pixels[std::size_t(kHeight * kStride - 1)], 0x123456u) << "the row's padding";
}

TEST(LandTest, DecodesRingsOfZigzagNumbers) {
    // 3 points: (0, 0), (+1, 0), (0, -1) then a ring of 3 from (1000, -1000): "o}@" is 1000.
    const Land land = DecodeLand("E??A??@E"
                                 "o}@n}@"
                                 "A?"
                                 "?A");
    ASSERT_EQ(land.rings.size(), 2u);
    EXPECT_EQ(land.points,
              (std::vector<LandPoint>{
                  {0, 0}, {1, 0}, {1, -1}, {1000, -1000}, {1001, -1000}, {1001, -999}}));
    EXPECT_EQ(land.rings[1].first, 3u);
    EXPECT_EQ(land.rings[1].count, 3u);
    EXPECT_EQ(land.rings[1].least, (LandPoint{1000, -1000}));
    EXPECT_EQ(land.rings[1].most, (LandPoint{1001, -999}));
    EXPECT_EQ(DecodeLand("E??A??@E"
                         "o}@p}")
                  .rings.size(),
              1u)
        << "a ring cut short is left out";
    EXPECT_EQ(DecodeLand("E?? !").rings.size(), 0u) << "a character out of the code";
}

TEST(LandTest, TheWorldsLandIsAllThere) {
    const Land& land = WorldLand();
    EXPECT_EQ(land.rings.size(), kLandRingCount);
    EXPECT_EQ(land.points.size(), kLandPointCount);
    // Somewhere the land reaches each edge of the world.
    LandPoint least{0, 0}, most{0, 0};
    for (const LandRing& ring : land.rings) {
        least = {std::min(least.longitude, ring.least.longitude),
                 std::min(least.latitude, ring.least.latitude)};
        most = {std::max(most.longitude, ring.most.longitude),
                std::max(most.latitude, ring.most.latitude)};
    }
    EXPECT_LE(least.longitude, -18000);
    EXPECT_EQ(least.latitude, -9000);
    EXPECT_GE(most.longitude, 18000);
    EXPECT_GT(most.latitude, 8300);
    // No ring is drawn across the world, but along its south edge (Antarctica's): a ring crossing
    // the antimeridian takes the short way.
    for (const LandRing& ring : land.rings) {
        for (std::size_t i = ring.first + 1; i < ring.first + ring.count; ++i) {
            const LandPoint from = land.points[i - 1], to = land.points[i];
            if (from.latitude == -9000 && to.latitude == -9000)
                continue;
            EXPECT_LT(std::abs(to.longitude - from.longitude), 18000)
                << "ring " << (&ring - land.rings.data()) << ", point " << i - ring.first;
        }
    }
}

// A ring larger than the view is cut to it, with a margin of 2 pixels: zoomed in on its middle,
// a square continent is the view's rectangle.
TEST(LandTest, ProjectingCutsRingsToTheView) {
    Land land;
    land.points = {{-5000, -4000}, {5000, -4000}, {5000, 4000}, {-5000, 4000}};
    land.rings = {LandRing{0, 4, {-5000, -4000}, {5000, 4000}}};
    WorldMap map = Map();
    map.ZoomAt(map.ToView({0, 0}), 10);
    ProjectedLand projected;
    map.ProjectLand(land, projected);
    ASSERT_EQ(projected.counts, std::vector<std::int32_t>{4});
    std::set<std::pair<std::int32_t, std::int32_t>> corners;
    for (const ProjectedLand::Point& point : projected.points)
        corners.insert({point.x, point.y});
    EXPECT_EQ(corners, (std::set<std::pair<std::int32_t, std::int32_t>>{
                           {-2, -2}, {722, -2}, {722, 362}, {-2, 362}}));

    // Zoomed out, only the world's edge cuts it: its corners are its own.
    map.Home();
    map.ProjectLand(land, projected);
    corners.clear();
    for (const ProjectedLand::Point& point : projected.points)
        corners.insert({point.x, point.y});
    EXPECT_EQ(corners, (std::set<std::pair<std::int32_t, std::int32_t>>{
                           {260, 100}, {460, 100}, {460, 260}, {260, 260}}));

    // The world's land zoomed in on Europe: nothing beyond the margin.
    map.ZoomAt(map.ToView({48, 10}), 16);
    map.ProjectLand(WorldLand(), projected);
    ASSERT_FALSE(projected.points.empty());
    for (const ProjectedLand::Point& point : projected.points) {
        EXPECT_GE(point.x, -2);
        EXPECT_LE(point.x, 722);
        EXPECT_GE(point.y, -2);
        EXPECT_LE(point.y, 362);
    }
}

TEST(LandTest, ProjectingLeavesOutWhatIsOutOfViewOrOnOnePixel) {
    const Land& land = WorldLand();
    WorldMap map = Map();
    ProjectedLand projected;
    map.ProjectLand(land, projected);
    std::size_t total = 0;
    for (const std::int32_t count : projected.counts) {
        EXPECT_GE(count, 3);
        total += std::size_t(count);
    }
    EXPECT_EQ(total, projected.points.size());
    EXPECT_LT(projected.points.size(), land.points.size() / 4)
        << "at 2 pixels a degree most points are within a pixel of the one before";
    EXPECT_GT(projected.counts.size(), 50u);

    // Over the open Pacific east of New Zealand, zoomed in: no ring comes near.
    map.ZoomAt(map.ToView({-45, -172}), 100);
    map.ProjectLand(land, projected);
    EXPECT_TRUE(projected.counts.empty());
    EXPECT_TRUE(projected.points.empty());
}

} // namespace
