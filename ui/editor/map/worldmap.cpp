#include "ui/editor/map/worldmap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWorldWidth = 360;  // degrees of longitude
constexpr double kWorldHeight = 180; // degrees of latitude

// Where a dot stands in the drawing order: higher ones are drawn later, on top.
int DrawRank(const MapAirport& airport) {
    return airport.inSelectedArea ? 2 : airport.copies > 1 ? 1 : 0;
}

std::int32_t Round(double value) {
    return std::int32_t(std::lround(value));
}

// The half-widths of a disc's rows, from its top row to its bottom one.
std::vector<int> DiscSpans(int radius) {
    std::vector<int> spans;
    for (int dy = -radius; dy <= radius; ++dy) {
        // r² + r rounds the disc out, so that small ones look round rather than diamond-shaped.
        const int reach = radius * radius + radius - dy * dy;
        spans.push_back(reach < 0 ? -1 : int(std::sqrt(double(reach))));
    }
    return spans;
}

class DiscPainter {
public:
    explicit DiscPainter(PixelBuffer& buffer) : buffer_(buffer) {}

    void Fill(std::int32_t x, std::int32_t y, int radius, std::uint32_t colour) {
        if (radius <= 0)
            return;
        if (std::size_t(radius) >= spans_.size())
            spans_.resize(std::size_t(radius) + 1);
        std::vector<int>& spans = spans_[std::size_t(radius)];
        if (spans.empty())
            spans = DiscSpans(radius);
        for (int dy = -radius; dy <= radius; ++dy) {
            const std::int64_t row = std::int64_t(y) + dy;
            const int half = spans[std::size_t(dy + radius)];
            if (row < 0 || row >= buffer_.height || half < 0)
                continue;
            const std::int64_t from = std::max<std::int64_t>(std::int64_t(x) - half, 0);
            const std::int64_t to =
                std::min<std::int64_t>(std::int64_t(x) + half, buffer_.width - 1);
            std::uint32_t* line = buffer_.pixels + row * buffer_.stride;
            for (std::int64_t column = from; column <= to; ++column)
                line[column] = colour;
        }
    }

private:
    PixelBuffer& buffer_;
    std::vector<std::vector<int>> spans_;
};

// Pixels beyond the view (and the world) that the land is drawn to.
constexpr double kClipMargin = 2;

struct ClipBox {
    double left, top, right, bottom;
};

// Cuts `ring` to the part of it on the side of one of the box's edges where `inside` holds
// (Sutherland and Hodgman's way: a closed ring stays closed, running along the edge where it was
// cut); `cross` gives where an edge of the ring crosses the box's edge.
template <typename Inside, typename Cross>
void ClipEdge(std::vector<ViewPoint>& ring, std::vector<ViewPoint>& spare, Inside inside,
              Cross cross) {
    spare.clear();
    if (ring.empty())
        return;
    ViewPoint previous = ring.back();
    bool previousInside = inside(previous);
    for (const ViewPoint& point : ring) {
        const bool pointInside = inside(point);
        if (pointInside != previousInside)
            spare.push_back(cross(previous, point));
        if (pointInside)
            spare.push_back(point);
        previous = point;
        previousInside = pointInside;
    }
    ring.swap(spare);
}

// Cuts `ring` to `box`, so that a ring far larger than the view (a continent zoomed in on) costs
// the drawing only what shows. `spare` is room to work in.
void ClipRing(const ClipBox& box, std::vector<ViewPoint>& ring, std::vector<ViewPoint>& spare) {
    const auto atX = [](double x) {
        return [x](ViewPoint a, ViewPoint b) {
            return ViewPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double y) {
        return [y](ViewPoint a, ViewPoint b) {
            return ViewPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    ClipEdge(
        ring, spare, [&](ViewPoint p) { return p.x >= box.left; }, atX(box.left));
    ClipEdge(
        ring, spare, [&](ViewPoint p) { return p.x <= box.right; }, atX(box.right));
    ClipEdge(
        ring, spare, [&](ViewPoint p) { return p.y >= box.top; }, atY(box.top));
    ClipEdge(
        ring, spare, [&](ViewPoint p) { return p.y <= box.bottom; }, atY(box.bottom));
}

} // namespace

double WorldMap::HomeScale() const {
    return std::min(width_ / kWorldWidth, height_ / kWorldHeight);
}

void WorldMap::Limit() {
    const double home = HomeScale();
    scale_ = std::clamp(scale_, home, home * kMostZoom);
    // Along each axis, a world smaller than the view is centred; a larger one fills the view.
    const auto limit = [this](double& start, double world, int pixels) {
        const double span = pixels / scale_;
        start = span >= world ? (world - span) / 2 : std::clamp(start, 0.0, world - span);
    };
    limit(left_, kWorldWidth, width_);
    limit(top_, kWorldHeight, height_);
}

void WorldMap::SetViewSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (scale_ == 0) {
        width_ = width;
        height_ = height;
        Home();
        return;
    }
    const double centreX = left_ + width_ / (2 * scale_), centreY = top_ + height_ / (2 * scale_);
    width_ = width;
    height_ = height;
    left_ = centreX - width_ / (2 * scale_);
    top_ = centreY - height_ / (2 * scale_);
    Limit();
}

void WorldMap::Home() {
    scale_ = HomeScale();
    Limit();
}

void WorldMap::ZoomAt(ViewPoint about, double factor) {
    const double worldX = left_ + about.x / scale_, worldY = top_ + about.y / scale_;
    const double home = HomeScale();
    scale_ = std::clamp(scale_ * factor, home, home * kMostZoom);
    left_ = worldX - about.x / scale_;
    top_ = worldY - about.y / scale_;
    Limit();
}

void WorldMap::Zoom(double factor) {
    ZoomAt(ViewPoint{width_ / 2.0, height_ / 2.0}, factor);
}

void WorldMap::Pan(double dx, double dy) {
    left_ -= dx / scale_;
    top_ -= dy / scale_;
    Limit();
}

void WorldMap::ScaleBy(double factor) {
    if (scale_ == 0 || factor <= 0)
        return;
    const double centreX = left_ + width_ / (2 * scale_), centreY = top_ + height_ / (2 * scale_);
    width_ = std::max(1, Round(width_ * factor));
    height_ = std::max(1, Round(height_ * factor));
    scale_ *= factor;
    left_ = centreX - width_ / (2 * scale_);
    top_ = centreY - height_ / (2 * scale_);
    Limit();
}

GeoPoint WorldMap::Centre() const {
    return ToGeo(ViewPoint{width_ / 2.0, height_ / 2.0});
}

ViewPoint WorldMap::ToView(GeoPoint place) const {
    return ViewPoint{(place.longitude + 180 - left_) * scale_,
                     (90 - place.latitude - top_) * scale_};
}

GeoPoint WorldMap::ToGeo(ViewPoint point) const {
    return GeoPoint{90 - (top_ + point.y / scale_), left_ + point.x / scale_ - 180};
}

void WorldMap::SetAirports(std::vector<MapAirport> airports) {
    airports_ = std::move(airports);
    drawOrder_.resize(airports_.size());
    for (std::size_t i = 0; i < airports_.size(); ++i)
        drawOrder_[i] = std::uint32_t(i);
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [this](std::uint32_t a, std::uint32_t b) {
                         return DrawRank(airports_[a]) < DrawRank(airports_[b]);
                     });
}

std::optional<std::size_t> WorldMap::AirportAt(ViewPoint point, const DotLook& look,
                                               double slack) const {
    std::optional<std::size_t> found;
    int foundRank = -1;
    double best = 0;
    // In drawing order: each kind is drawn over the ones before it.
    for (const std::uint32_t index : drawOrder_) {
        const MapAirport& airport = airports_[index];
        const ViewPoint dot = ToView(GeoPoint{airport.latitude, airport.longitude});
        const double dx = dot.x - point.x, dy = dot.y - point.y;
        const double distance = dx * dx + dy * dy;
        const double reach = (airport.inSelectedArea ? look.selectedRadius : look.radius) + slack;
        if (distance > reach * reach)
            continue;
        const int rank = DrawRank(airport);
        if (rank > foundRank || distance <= best) {
            found = index;
            foundRank = rank;
            best = distance;
        }
    }
    return found;
}

std::vector<MapDot> WorldMap::VisibleDots(int margin) const {
    std::vector<MapDot> dots;
    const double least = -margin, right = width_ + double(margin),
                 bottom = height_ + double(margin);
    for (const std::uint32_t index : drawOrder_) {
        const MapAirport& airport = airports_[index];
        const ViewPoint dot = ToView(GeoPoint{airport.latitude, airport.longitude});
        if (dot.x < least || dot.y < least || dot.x > right || dot.y > bottom)
            continue;
        dots.push_back(
            MapDot{Round(dot.x), Round(dot.y), index, airport.inSelectedArea, airport.copies > 1});
    }
    return dots;
}

std::wstring WorldMap::Describe(std::size_t index) const {
    if (index >= airports_.size())
        return {};
    const MapAirport& airport = airports_[index];
    std::wstring text = airport.ident + L" from " + airport.areaTitle;
    if (airport.copies > 1) {
        const unsigned lower = airport.copies - 1;
        text += L", shown over " + std::to_wstring(lower) +
                (lower == 1 ? L" lower copy" : L" lower copies");
    }
    return text;
}

void WorldMap::ProjectLand(const Land& land, ProjectedLand& out) const {
    out.points.clear();
    out.counts.clear();
    // Drawn within the view and the world, with a margin that keeps the edges the clipping adds
    // (and the pen that strokes them) out of sight.
    const ViewPoint northWest = ToView({90, -180}), southEast = ToView({-90, 180});
    const ClipBox clip{std::max(northWest.x, 0.0) - kClipMargin,
                       std::max(northWest.y, 0.0) - kClipMargin,
                       std::min(southEast.x, double(width_)) + kClipMargin,
                       std::min(southEast.y, double(height_)) + kClipMargin};
    const double perUnit = scale_ / 100;
    const double originX = (left_ - 180) * 100, originY = (90 - top_) * 100;
    std::vector<ViewPoint> ring, spare;
    const auto project = [&](const LandRing& bounds, double shift) {
        const double least = (bounds.least.longitude + shift - originX) * perUnit;
        const double most = (bounds.most.longitude + shift - originX) * perUnit;
        const double top = (originY - bounds.most.latitude) * perUnit;
        const double bottom = (originY - bounds.least.latitude) * perUnit;
        if (most < clip.left || least > clip.right || bottom < clip.top || top > clip.bottom)
            return;
        ring.clear();
        for (std::size_t i = bounds.first; i < bounds.first + bounds.count; ++i) {
            const LandPoint& point = land.points[i];
            ring.push_back({(point.longitude + shift - originX) * perUnit,
                            (originY - point.latitude) * perUnit});
        }
        if (least < clip.left || most > clip.right || top < clip.top || bottom > clip.bottom)
            ClipRing(clip, ring, spare);
        // Each point a pixel away at least from the one kept before it.
        const std::size_t start = out.points.size();
        for (const ViewPoint& point : ring) {
            const ProjectedLand::Point pixel{Round(point.x), Round(point.y)};
            if (out.points.size() > start && std::abs(out.points.back().x - pixel.x) <= 1 &&
                std::abs(out.points.back().y - pixel.y) <= 1)
                continue;
            out.points.push_back(pixel);
        }
        const std::size_t count = out.points.size() - start;
        if (count < 3) {
            out.points.resize(start);
            return;
        }
        out.counts.push_back(std::int32_t(count));
    };
    for (const LandRing& bounds : land.rings) {
        project(bounds, 0);
        // A ring across the antimeridian, again on the map's other side.
        if (bounds.most.longitude > 18000)
            project(bounds, -36000);
        if (bounds.least.longitude < -18000)
            project(bounds, 36000);
    }
}

void PaintDots(const std::vector<MapDot>& dots, const DotLook& look, PixelBuffer& buffer) {
    DiscPainter painter(buffer);
    const MapDot* hovered = nullptr;
    for (const MapDot& dot : dots) {
        if (look.hovered == dot.airport)
            hovered = &dot;
        const int radius = dot.selected ? look.selectedRadius : look.radius;
        // Several copies: a thicker outline, so that the mark shows on a selected dot too.
        const int outline = dot.severalCopies ? 2 * look.outline : look.outline;
        const std::uint32_t fill = dot.selected        ? kSelectedColour
                                   : dot.severalCopies ? kSeveralCopiesColour
                                                       : kDotColour;
        painter.Fill(dot.x, dot.y, radius, dot.severalCopies ? 0xB03000 : kOutlineColour);
        painter.Fill(dot.x, dot.y, radius - outline, fill);
    }
    if (hovered) {
        // Larger, in a white ring, over everything.
        const int radius =
            (hovered->selected ? look.selectedRadius : look.radius) + 2 * look.outline;
        const std::uint32_t fill = hovered->selected        ? kSelectedColour
                                   : hovered->severalCopies ? kSeveralCopiesColour
                                                            : kDotColour;
        painter.Fill(hovered->x, hovered->y, radius + look.outline, kOutlineColour);
        painter.Fill(hovered->x, hovered->y, radius, 0xFFFFFF);
        painter.Fill(hovered->x, hovered->y, radius - 2 * look.outline, fill);
    }
}
