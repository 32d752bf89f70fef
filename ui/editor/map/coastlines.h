#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The land the map draws: Natural Earth's 1:50m land polygons, as rings of points in hundredths
// of a degree. Drawn as one polygon set with alternate filling, the rings inside others (lakes,
// islands in them) come out right. A ring that crosses the antimeridian reaches past 180 degrees
// on one side, and is drawn a second time 360 degrees over; Antarctica's ring runs along the
// map's south edge.

// A point of the land outlines, in hundredths of a degree: longitude east (from -18000 to 18000,
// a little beyond for rings that cross the antimeridian), latitude north (-9000..9000).
struct LandPoint {
    std::int16_t longitude = 0;
    std::int16_t latitude = 0;
    bool operator==(const LandPoint&) const = default;
};

// One closed ring and the box around it, for skipping rings out of view.
struct LandRing {
    std::size_t first = 0; // into Land::points
    std::size_t count = 0;
    LandPoint least, most; // the smallest and largest longitude and latitude
};

struct Land {
    std::vector<LandPoint> points;
    std::vector<LandRing> rings;
};

// The rings of `encoded`, as scripts/make-coastlines.py writes them; a ring cut short by the end
// of the text is left out.
Land DecodeLand(std::string_view encoded);

// The world's land, decoded once on first use.
const Land& WorldLand();

// The generated data (coastlines.cpp).
extern const std::size_t kLandRingCount;
extern const std::size_t kLandPointCount;
extern const std::string_view kEncodedLand;
