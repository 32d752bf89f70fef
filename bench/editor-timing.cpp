// Developer tool: times the library editor's state on the real file system (under Wine or on
// Windows), without its window: opening a folder of 50 libraries of 2,000 areas with the first
// file shown, selecting another library, and toggling, moving and filtering in a library of
// 200,000 areas (or as many as the first argument says).
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "silentdesktop.h"
#include "ui/editor/editorstate.h"

namespace {

// `first` offsets the number in each title and folder, so libraries made with different offsets
// hold different names: `first` = 100 names its areas Addon Scenery 101 onward, while the section
// and layer numbers restart at 1.
std::string Library(int areas, int first) {
    std::string text = "[General]\r\nTitle=FS9 World Scenery\r\nClean_on_Exit=TRUE\r\n\r\n";
    for (int i = 1; i <= areas; ++i) {
        const std::string n = std::to_string(first + i);
        text += "[Area." + std::to_string(i) + "]\r\nTitle=Addon Scenery " + n +
                "\r\nTexture_ID=1\r\nRemote=\r\nLocal=Addon Scenery\\Pack" + n +
                "\r\nLayer=" + std::to_string(i) + "\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
    }
    return text;
}

// Wall time of one run of `work`, from the performance counter, so a step's first call carries any
// cache warming with it.
double Milliseconds(const std::function<void()>& work) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // _wtoi gives 0 for text it cannot read, which makes a library with no areas.
    const int bigAreas = argc > 1 ? _wtoi(argv[1]) : 200'000;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps the folders of runs at the same time apart.
    const std::filesystem::path folder =
        std::filesystem::path(temp) /
        ("sceneryswitch-editor-timing-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    // Set00 to Set49, their area names offset by 0, 100 and so on up to 4900.
    for (int library = 0; library < 50; ++library) {
        char name[32];
        std::snprintf(name, sizeof name, "Set%02d.cbi", library);
        std::ofstream(folder / name, std::ios::binary) << Library(2000, library * 100);
    }
    std::ofstream(folder / "scenery.cfg", std::ios::binary) << Library(2000, 0);
    std::ofstream(folder / "Zbig.cbi", std::ios::binary) << Library(bigAreas, 0);

    SilentDesktop desktop("editor-timing");
    EditorOperations operations = FileEditorOperations(SystemFileSystem());
    EditorState editor(desktop, operations, SystemFileSystem());
    // Rests on the order the comment names; one more file in the folder would move Zbig's index.
    const std::size_t big = 51; // scenery.cfg, Set00..Set49, Zbig
    const auto report = [](const char* what, double ms) {
        std::printf("%-58s %8.1f ms\n", what, ms);
    };
    report("open: 50 libraries of 2,000 areas, scenery.cfg shown",
           Milliseconds([&] { editor.Open(folder.wstring()); }));
    report("select a library of 2,000 areas", Milliseconds([&] { editor.SelectFile(2); }));
    report("select the library of many areas", Milliseconds([&] { editor.SelectFile(big); }));
    std::printf("  (%zu areas)\n", editor.RowCount());
    // From here each step acts on the big library, on top of the changes of the steps before it.
    report("toggle one area", Milliseconds([&] { editor.ToggleActive({5}); }));
    report("move one area up", Milliseconds([&] { editor.MoveUp({5}); }));
    report("drop one area at the top", Milliseconds([&] { editor.MoveTo({1000}, 0); }));
    report("filter by a few letters", Milliseconds([&] { editor.SetFilter(L"Pack12"); }));
    report("clear the filter", Milliseconds([&] { editor.SetFilter(L""); }));
    report("undo", Milliseconds([&] { editor.Undo(); }));
    // Rows 0 to 39, as a window asks for them to paint one screenful.
    report("ask for 40 visible rows", Milliseconds([&] {
               for (std::size_t row = 0; row < 40; ++row)
                   editor.Row(row);
           }));
    std::filesystem::remove_all(folder);
    return 0;
}
