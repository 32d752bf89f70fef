#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/editor/map/worldmap.h"

// A large install's airports for timing the map: `count` airports, most of them in the regions
// add-ons cover most (Europe, North America), in 2,000 areas, a quarter with several copies, and
// the airports of one area of 40 selected. The same airports every time.
inline std::vector<MapAirport> BenchAirports(std::size_t count) {
    std::uint32_t state = 12345;
    const auto next = [&state](double least, double most) {
        state = state * 1664525u + 1013904223u;
        return least + (most - least) * double(state >> 8) / double(1u << 24);
    };
    struct Region {
        double south, north, west, east;
    };
    const Region regions[] = {{36, 60, -10, 30},
                              {25, 50, -125, -70},
                              {-45, -10, 110, 155},
                              {20, 45, 100, 145},
                              {-60, 75, -180, 180}};
    std::vector<MapAirport> airports;
    airports.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Region& region = regions[std::size_t(next(0, 4.999))];
        const std::size_t area = i % 2000;
        const std::wstring ident{wchar_t(L'A' + i % 26), wchar_t(L'A' + i / 26 % 26),
                                 wchar_t(L'A' + i / 676 % 26), wchar_t(L'0' + i / 17576 % 10)};
        airports.push_back(MapAirport{
            next(region.south, region.north), next(region.west, region.east), ident, area,
            L"Area " + std::to_wstring(area), area % 50 == 7, i % 4 == 0 ? 2u : 1u});
    }
    return airports;
}
