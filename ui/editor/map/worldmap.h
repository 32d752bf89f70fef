#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/editor/map/coastlines.h"

// The editor's world map without a window: where the view looks and how far it is zoomed, where
// each airport lands on screen, which dot a point is on, and the dots painted into a pixel
// buffer. The window only hands it the player's wheel, drags and keys, and draws what it says.
//
// The world is drawn in an equirectangular projection (longitude and latitude as x and y), so
// that the whole world fills a window twice as wide as it is high, and a pixel is the same
// distance in degrees across the view.

// An airport as the map shows it: where it is, and the area whose copy FS9 shows.
struct MapAirport {
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
    std::wstring ident;   // "EGLL"
    std::size_t area = 0; // the winning area, as the caller numbers areas: a click reports it
    std::wstring areaTitle;
    bool inSelectedArea = false; // highlighted
    unsigned copies = 1;         // copies among the active areas; more than one is marked
    bool operator==(const MapAirport&) const = default;
};

// A point in the view's pixels, from its top left corner.
struct ViewPoint {
    double x = 0;
    double y = 0;
};

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

// An airport's dot in the view, as the painter draws it.
struct MapDot {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t airport = 0; // into the airports
    bool selected = false;
    bool severalCopies = false;
};

// A pixel buffer of 32-bit 0x00RRGGBB pixels, rows top down, as a Windows DIB section holds them.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
};

// The land's rings in view pixels, for a polygon call: the points ring after ring, and each
// ring's point count. Each ring is cut to the view and the world, with a margin of 2 pixels, and
// keeps only points a pixel or more from the one before; rings out of view or smaller than a
// pixel are left out. Drawn filled, with alternate filling, they give the land exactly.
struct ProjectedLand {
    struct Point {
        std::int32_t x, y; // laid out as Win32's POINT
    };
    std::vector<Point> points;
    std::vector<std::int32_t> counts;
};

// How the painter draws the dots, in pixels at the window's DPI.
struct DotLook {
    int radius = 3;         // a plain dot, with its outline
    int selectedRadius = 5; // the selected area's
    int outline = 1;
    std::optional<std::size_t> hovered; // drawn larger, in a ring
};

class WorldMap {
public:
    // How far in the view may zoom, against the whole world.
    static constexpr double kMostZoom = 1000;

    // The view's size in pixels; the view keeps its centre and its zoom, unless the whole world
    // would then not fill it, and keeps within the pan limits.
    void SetViewSize(int width, int height);
    int ViewWidth() const { return width_; }
    int ViewHeight() const { return height_; }

    // Shows the whole world, centred.
    void Home();
    // Zooms by `factor` (above 1 in), keeping the place under `about` where it is, within the
    // zoom and pan limits.
    void ZoomAt(ViewPoint about, double factor);
    // Zooms about the view's centre.
    void Zoom(double factor);
    // Moves the world by (`dx`, `dy`) pixels, as a drag does, within the pan limits: along each
    // axis, a world larger than the view keeps filling it, and a smaller one stays centred.
    void Pan(double dx, double dy);
    // A DPI change: the same places stay in view as the view's pixels grow by `factor`.
    void ScaleBy(double factor);

    double PixelsPerDegree() const { return scale_; }
    // The zoom against the whole world: 1 at Home.
    double ZoomLevel() const { return scale_ / HomeScale(); }
    GeoPoint Centre() const;

    ViewPoint ToView(GeoPoint place) const;
    GeoPoint ToGeo(ViewPoint point) const;

    // --- The airports.

    void SetAirports(std::vector<MapAirport> airports);
    const std::vector<MapAirport>& Airports() const { return airports_; }
    // The airport whose dot, as `look` draws it and `slack` pixels around it, holds `point`: the
    // one on top, as it hides those below; among dots of one kind, the nearest.
    std::optional<std::size_t> AirportAt(ViewPoint point, const DotLook& look,
                                         double slack = 0) const;
    // The dots within `margin` pixels of the view, in drawing order: plain ones, then the marked
    // ones with several copies, then the selected area's on top.
    std::vector<MapDot> VisibleDots(int margin) const;
    // What hovering over an airport says: "EGLL in UK Heathrow", "EGLL: UK Heathrow's copy shows,
    // over 2 lower copies".
    std::wstring Describe(std::size_t airport) const;

    // The land's rings in the view now.
    void ProjectLand(const Land& land, ProjectedLand& out) const;

private:
    double HomeScale() const;
    void Limit();

    int width_ = 1;
    int height_ = 1;
    double scale_ = 0; // pixels per degree; 0 until the first size
    // The view's top left corner in world degrees: x east from 180 W, y south from 90 N.
    double left_ = 0;
    double top_ = 0;
    std::vector<MapAirport> airports_;
    std::vector<std::uint32_t> drawOrder_; // indices into airports_, bottom first
};

// Paints `dots` into `buffer`, clipped to it: each a filled disc with a dark outline, orange
// where the airport has several copies, yellow and larger in the selected area.
void PaintDots(const std::vector<MapDot>& dots, const DotLook& look, PixelBuffer& buffer);

// The colours, as 0x00RRGGBB, for the window's own drawing and the legend.
inline constexpr std::uint32_t kWaterColour = 0xB4CDE3;
inline constexpr std::uint32_t kLandColour = 0xF2EFE6;
inline constexpr std::uint32_t kCoastColour = 0x8A9AA8;
inline constexpr std::uint32_t kDotColour = 0x1F5FBF;
inline constexpr std::uint32_t kSeveralCopiesColour = 0xF08C00;
inline constexpr std::uint32_t kSelectedColour = 0xFFE000;
inline constexpr std::uint32_t kOutlineColour = 0x202830;
