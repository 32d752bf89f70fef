// Developer tool: times the world map's model with 20,000 airports, without a window: projecting
// the land, finding and painting the dots in view, and the hover's hit-test, at the whole world
// and zoomed in on Europe, in a view of 1,200 x 700 pixels. Prints the median and the slowest of
// the runs of each:
//   map-timing [AIRPORTS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/mapairports.h"
#include "ui/editor/map/worldmap.h"

namespace {

constexpr int kRuns = 21;

void Time(const char* what, const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.2f ms, slowest %7.2f ms\n", what, times[times.size() / 2],
                times.back());
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::size_t(std::atol(argv[1])) : 20000;
    constexpr int kWidth = 1200, kHeight = 700;
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    PixelBuffer buffer{pixels.data(), kWidth, kHeight, kWidth};
    WorldMap map;
    map.SetViewSize(kWidth, kHeight);
    Time("decoding the land (first use only)", [] { DecodeLand(kEncodedLand); });
    Time("setting the airports", [&] { map.SetAirports(BenchAirports(count)); });
    std::printf("%zu airports\n", map.Airports().size());
    ProjectedLand land;
    for (const double zoom : {1.0, 8.0}) {
        map.Home();
        if (zoom > 1)
            map.ZoomAt(map.ToView({48, 10}), zoom);
        std::printf("zoom %.0f:\n", zoom);
        Time("  projecting the land", [&] { map.ProjectLand(WorldLand(), land); });
        std::printf("  %zu land points in %zu rings drawn\n", land.points.size(),
                    land.counts.size());
        Time("  the dots in view, painted", [&] {
            const DotLook look;
            PaintDots(map.VisibleDots(8), look, buffer);
        });
        std::printf("  %zu dots in view\n", map.VisibleDots(8).size());
        Time("  the hover's hit-test", [&] { map.AirportAt({600, 350}, DotLook{}, 2); });
    }
    return 0;
}
