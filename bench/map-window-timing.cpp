// Developer tool: times the map's window redrawing 20,000 airports under Wine or on Windows: the
// whole picture drawn into its buffer (water, land, graticule, dots) and then the repaint that
// copies it to the screen, at the whole world and zoomed in on Europe, in a window of 1,200 x 760
// design pixels. Prints the median and the slowest of the runs of each; with --stay, the window
// then stays open at the whole world, to be looked at and driven by hand:
//   map-window-timing [AIRPORTS] [--stay]
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "bench/mapairports.h"
#include "ui/editor/map/mapwindow.h"

namespace {

constexpr int kRuns = 21;

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Time(const char* what, const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double start = Now();
        step();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-48s median %7.2f ms, slowest %7.2f ms\n", what, times[times.size() / 2],
                times.back());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::size_t count = 20000;
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring_view(argv[i]) == L"--stay")
            stay = true;
        else
            count = std::size_t(_wtol(argv[i]));
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    MapWindow map(GetModuleHandleW(nullptr), nullptr, [](std::size_t) {});
    map.SetAirports(BenchAirports(count));
    map.Show();
    SetWindowPos(map.Handle(), nullptr, 0, 0, 1200, 760, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    std::printf("%zu airports, view %d x %d pixels\n", map.Map().Airports().size(),
                map.Map().ViewWidth(), map.Map().ViewHeight());
    for (const int notches : {0, 6}) {
        SendMessageW(map.Handle(), WM_KEYDOWN, VK_HOME, 1);
        if (notches) {
            const POINT europe = map.ClientPoint({48, 10});
            POINT screen = europe;
            ClientToScreen(map.Handle(), &screen);
            SendMessageW(map.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA),
                         MAKELPARAM(screen.x, screen.y));
        }
        Pump();
        std::printf("zoom %.0f:\n", map.Map().ZoomLevel());
        Time("  drawing the picture", [&] { map.Render(); });
        Time("  a redraw until it is on screen", [&] {
            // As a wheel notch or a drag step asks for it.
            SendMessageW(map.Handle(), WM_KEYDOWN, VK_RIGHT, 1);
            RedrawWindow(map.Handle(), nullptr, nullptr, RDW_UPDATENOW);
            GdiFlush();
        });
    }
    if (stay) {
        std::fflush(stdout);
        SendMessageW(map.Handle(), WM_KEYDOWN, VK_HOME, 1);
        MSG message;
        while (IsWindowVisible(map.Handle()) && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
