// Developer tool: times the library editor's window on the real file system (under Wine or on
// Windows), each step until the window has painted it, as a player waits for it:
//   editor-window-timing FOLDER [BIG_FOLDER]
// FOLDER: opening it with the first file's areas shown, and selecting another library.
// BIG_FOLDER: on its first library (200,000 areas, say), turning an area off, moving one down,
// undoing and redoing, and typing a filter a letter at a time; then selecting every row, Space on
// all of them with its Undo and Redo, removing 10,000 selected rows and moving 1,000. Prints the
// median and the slowest of the runs of each.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "silentdesktop.h"
#include "ui/editor/editorwindow.h"

namespace {

constexpr int kRuns = 5;

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Handles the waiting messages, then paints what they left to paint.
void Settle(EditorWindow& window) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!window.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    RedrawWindow(window.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The seconds `step` takes until the window has painted, after `prepare` (not timed).
double Time(EditorWindow& window, const std::function<void()>& step,
            const std::function<void()>& prepare = {}) {
    if (prepare) {
        prepare();
        Settle(window);
    }
    const double start = Now();
    step();
    Settle(window);
    return Now() - start;
}

void Report(const char* what, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-44s median %7.3f s, slowest %7.3f s (%zu runs)\n", what,
                seconds[seconds.size() / 2], seconds.back(), seconds.size());
}

std::unique_ptr<EditorWindow> NewWindow(SilentDesktop& desktop) {
    EditorOperations operations = FileEditorOperations(SystemFileSystem());
    operations.locateSimulatorFolder = [] {
        return std::wstring();
    };
    return std::make_unique<EditorWindow>(GetModuleHandleW(nullptr), desktop, std::move(operations),
                                          SystemFileSystem());
}

// A key pressed and let go on the area list, with Alt held down when `alt` says so, and Ctrl
// when `control` does.
void SendKey(EditorWindow& window, WPARAM key, bool alt = false, bool control = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_MENU] = alt ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
    const HWND list = GetDlgItem(window.Handle(), kAreaListId);
    const LPARAM context = alt ? 1 << 29 : 0;
    PostMessageW(list, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, context | 1);
    PostMessageW(list, alt ? WM_SYSKEYUP : WM_KEYUP, key, context | 0xC0000001);
    Settle(window);
    keys[VK_MENU] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

void SelectFile(EditorWindow& window, int index) {
    const HWND files = GetDlgItem(window.Handle(), kFilesListId);
    SendMessageW(files, LB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(kFilesListId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(files));
}

void SelectRow(EditorWindow& window, int row) {
    const HWND list = GetDlgItem(window.Handle(), kAreaListId);
    SetFocus(list);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, row, FALSE);
}

// Selects every `step`th row, `count` of them from the top.
void SelectEvery(EditorWindow& window, std::size_t step, std::size_t count) {
    const HWND list = GetDlgItem(window.Handle(), kAreaListId);
    SetFocus(list);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (std::size_t i = 0; i < count; ++i)
        ListView_SetItemState(list, int(i * step), LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
}

void TimeFolder(SilentDesktop& desktop, const std::wstring& folder) {
    std::vector<double> opening, selecting;
    for (int run = 0; run <= kRuns; ++run) {
        std::unique_ptr<EditorWindow> window = NewWindow(desktop);
        const double seconds = Time(*window, [&] { window->Open(folder, SW_SHOWNORMAL); });
        if (run > 0) // the first run warms the file cache
            opening.push_back(seconds);
        if (run == kRuns) {
            // Each library after the other, up to 20.
            const std::vector<EditorFile>& files = window->State().Files();
            for (std::size_t file = 0; file < files.size() && selecting.size() < 20; ++file) {
                if (files[file].kind == EditorFileKind::Library)
                    selecting.push_back(Time(*window, [&] { SelectFile(*window, int(file)); }));
            }
        }
    }
    Report("open the folder, the first file's areas shown", opening);
    Report("select another library", selecting);
}

void TimeBigLibrary(SilentDesktop& desktop, const std::wstring& folder) {
    std::unique_ptr<EditorWindow> window = NewWindow(desktop);
    const double opening = Time(*window, [&] { window->Open(folder, SW_SHOWNORMAL); });
    const std::vector<EditorFile>& files = window->State().Files();
    const auto library = std::find_if(files.begin(), files.end(), [](const EditorFile& file) {
        return file.kind == EditorFileKind::Library;
    });
    if (library == files.end()) {
        std::fprintf(stderr, "editor-window-timing: no library in the big folder\n");
        return;
    }
    const int index = int(library - files.begin());
    const double selecting = Time(*window, [&] { SelectFile(*window, index); });
    const std::size_t rows = window->State().RowCount();
    std::printf("%-44s %7.3f s\n", "open the big folder", opening);
    std::printf("%-44s %7.3f s (%zu areas)\n", "select its first library", selecting, rows);
    if (rows < 2)
        return;
    const int middle = int(rows / 2);
    std::vector<double> toggling, moving, filtering, clearing, undoing, redoing;
    for (int run = 0; run < kRuns; ++run) {
        toggling.push_back(Time(
            *window, [&] { SendKey(*window, VK_SPACE); }, [&] { SelectRow(*window, middle); }));
        moving.push_back(Time(
            *window, [&] { SendKey(*window, VK_DOWN, true); },
            [&] { SelectRow(*window, middle + run); }));
        undoing.push_back(Time(*window, [&] {
            PostMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kUndoButtonId, 1), 0);
        }));
        // The move again (Ctrl+Y), and back, untimed, for the next run.
        redoing.push_back(Time(*window, [&] { SendKey(*window, 'Y', false, true); }));
        SendKey(*window, 'Z', false, true);
        // A letter at a time, as typed: each one narrows the list again.
        const HWND filter = GetDlgItem(window->Handle(), kFilterEditId);
        std::wstring typed;
        for (const wchar_t letter : std::wstring(L"area 1234")) {
            typed += letter;
            filtering.push_back(Time(*window, [&] { SetWindowTextW(filter, typed.c_str()); }));
        }
        clearing.push_back(Time(*window, [&] { SetWindowTextW(filter, L""); }));
    }
    Report("turn an area off (Space)", toggling);
    Report("move an area down (Alt+Down)", moving);
    Report("undo (Ctrl+Z)", undoing);
    Report("redo (Ctrl+Y)", redoing);
    Report("filter, each letter typed", filtering);
    Report("clear the filter", clearing);

    // Steps on many rows at once; each is taken back after (untimed) for the next run.
    std::vector<double> selectingAll, togglingAll, undoingAll, redoingAll, removing, movingMany;
    // Every area on first, so that Space on all turns every one off.
    SelectRow(*window, 0);
    SendKey(*window, 'A', false, true);
    if (window->State().Footer().active < rows)
        SendKey(*window, VK_SPACE);
    for (int run = 0; run < kRuns; ++run) {
        selectingAll.push_back(Time(
            *window, [&] { SendKey(*window, 'A', false, true); }, [&] { SelectRow(*window, 0); }));
        togglingAll.push_back(Time(*window, [&] { SendKey(*window, VK_SPACE); }));
        undoingAll.push_back(Time(*window, [&] { SendKey(*window, 'Z', false, true); }));
        redoingAll.push_back(Time(*window, [&] { SendKey(*window, 'Y', false, true); }));
        SendKey(*window, 'Z', false, true);
        removing.push_back(Time(
            *window, [&] { SendKey(*window, VK_DELETE); },
            [&] { SelectEvery(*window, rows / 10'000, 10'000); }));
        SendKey(*window, 'Z', false, true);
        movingMany.push_back(Time(
            *window, [&] { SendKey(*window, VK_DOWN, true); },
            [&] { SelectEvery(*window, rows / 1'000, 1'000); }));
        SendKey(*window, 'Z', false, true);
    }
    Report("select all (Ctrl+A)", selectingAll);
    Report("turn every area off (Space on all)", togglingAll);
    Report("undo that (Ctrl+Z)", undoingAll);
    Report("redo that (Ctrl+Y)", redoingAll);
    Report("remove 10,000 selected rows (Del)", removing);
    Report("move 1,000 selected rows down (Alt+Down)", movingMany);
}

// The same steps on the state alone, without a window: what of each time is the state's.
void TimeStateAlone(SilentDesktop& desktop, const std::wstring& folder,
                    const std::wstring& bigFolder) {
    EditorOperations operations = FileEditorOperations(SystemFileSystem());
    operations.locateSimulatorFolder = [] {
        return std::wstring();
    };
    const auto time = [](const std::function<void()>& step) {
        const double start = Now();
        step();
        return Now() - start;
    };
    const auto firstLibrary = [](const EditorState& state) {
        const std::vector<EditorFile>& files = state.Files();
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].kind == EditorFileKind::Library)
                return i;
        }
        return std::size_t(0);
    };
    std::vector<double> opening, selecting;
    for (int run = 0; run < kRuns; ++run) {
        EditorState state(desktop, operations, SystemFileSystem());
        opening.push_back(time([&] { state.Open(folder); }));
        const std::size_t library = firstLibrary(state);
        selecting.push_back(time([&] { state.SelectFile(library + 1 + std::size_t(run)); }));
    }
    Report("state alone: open the folder", opening);
    Report("state alone: select another library", selecting);
    if (bigFolder.empty())
        return;
    EditorState state(desktop, operations, SystemFileSystem());
    state.Open(bigFolder);
    const double selecting200k = time([&] { state.SelectFile(firstLibrary(state)); });
    std::printf("%-44s %7.3f s\n", "state alone: select the big library", selecting200k);
    const std::size_t middle = state.RowCount() / 2;
    std::vector<double> toggling, moving, undoing, redoing, filtering;
    for (int run = 0; run < kRuns; ++run) {
        toggling.push_back(time([&] { state.ToggleActive({middle}); }));
        moving.push_back(time([&] { state.MoveDown({middle + std::size_t(run)}); }));
        undoing.push_back(time([&] { state.Undo(); }));
        redoing.push_back(time([&] { state.Redo(); }));
        state.Undo();
        std::wstring typed;
        for (const wchar_t letter : std::wstring(L"area 1234")) {
            typed += letter;
            filtering.push_back(time([&] { state.SetFilter(typed); }));
        }
        state.SetFilter(L"");
    }
    Report("state alone: turn an area off", toggling);
    Report("state alone: move an area down", moving);
    Report("state alone: undo", undoing);
    Report("state alone: redo", redoing);
    Report("state alone: filter, each letter typed", filtering);

    // The steps on many rows; each taken back after, untimed.
    const std::size_t count = state.RowCount();
    std::vector<std::size_t> all(count);
    for (std::size_t row = 0; row < count; ++row)
        all[row] = row;
    if (state.Footer().active < count)
        state.ToggleActive(all);
    const auto every = [&](std::size_t many) {
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < many; ++i)
            rows.push_back(i * (count / many));
        return rows;
    };
    std::vector<double> togglingAll, undoingAll, redoingAll, removing, movingMany;
    for (int run = 0; run < kRuns; ++run) {
        togglingAll.push_back(time([&] { state.ToggleActive(all); }));
        undoingAll.push_back(time([&] { state.Undo(); }));
        redoingAll.push_back(time([&] { state.Redo(); }));
        state.Undo();
        removing.push_back(time([&] { state.Remove(every(10'000)); }));
        state.Undo();
        movingMany.push_back(time([&] { state.MoveDown(every(1'000)); }));
        state.Undo();
    }
    Report("state alone: turn every area off", togglingAll);
    Report("state alone: undo that", undoingAll);
    Report("state alone: redo that", redoingAll);
    Report("state alone: remove 10,000 rows", removing);
    Report("state alone: move 1,000 rows down", movingMany);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor-window-timing FOLDER [BIG_FOLDER]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    SilentDesktop desktop("editor-window-timing");
    TimeFolder(desktop, argv[1]);
    if (argc > 2)
        TimeBigLibrary(desktop, argv[2]);
    TimeStateAlone(desktop, argv[1], argc > 2 ? argv[2] : L"");
    CoUninitialize();
    return 0;
}
