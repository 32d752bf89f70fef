#include "ui/switchwindow/applicationwindow.h"

#include "base/error.h"
#include "base/knownpaths.h"
#include "ui/shared/win32helpers.h"
#include "ui/switchwindow/form1design.h"
#include "ui/switchwindow/texts.h"

namespace {

constexpr wchar_t kApplicationClassName[] = L"TApplication";
// Posted by the application window to itself when it is activated.
constexpr UINT kActivateOwnedWindowMessage = WM_APP;

bool IsOwnedBy(HWND window, HWND owner) {
    for (HWND next = GetWindow(window, GW_OWNER); next; next = GetWindow(next, GW_OWNER)) {
        if (next == owner)
            return true;
    }
    return false;
}

struct OwnedWindowSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedWindow(HWND window, LPARAM search) {
    auto& owned = *reinterpret_cast<OwnedWindowSearch*>(search);
    if (IsWindowVisible(window) && IsOwnedBy(window, owned.owner)) {
        try {
            owned.found.push_back(window);
        } catch (...) {
            return FALSE;
        }
    }
    return TRUE;
}

// The visible windows of this thread that `owner` owns, directly or through others, topmost
// first: Form1, its message boxes and its dialog.
std::vector<HWND> VisibleOwnedWindows(HWND owner) {
    OwnedWindowSearch search{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsMinimizing(int showCommand) {
    return showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
           showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
}

} // namespace

ApplicationWindow::ApplicationWindow(HINSTANCE instance) {
    RegisterWindowClass(instance, kApplicationClassName,
                        ObjectWindowProc<ApplicationWindow, &ApplicationWindow::HandleMessage>);
    // A popup of no size: all that shows of it is its taskbar button.
    window_ = CreateWindowExW(0, kApplicationClassName, ApplicationTitle(ExecutablePath()).c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                              kForm1.left, kForm1.top, 0, 0, nullptr, nullptr, instance, this);
    if (!window_)
        throw Error("Cannot create the window");
    // The button shows from the start: a box during FormCreate, before Form1 shows, has it too.
    ShowWindow(window_, SW_SHOWNA);
}

ApplicationWindow::~ApplicationWindow() {
    if (window_)
        DestroyWindow(window_);
}

void ApplicationWindow::Show(int showCommand) {
    if (IsMinimizing(showCommand)) {
        ShowWindow(window_, SW_SHOWMINNOACTIVE);
        hiddenWindows_.assign(1, mainWindow_);
        return;
    }
    ShowWindow(mainWindow_, showCommand);
}

void ApplicationWindow::Minimize() {
    // Active first, as a window minimised by its own button is: the system then hands the
    // activation on to another program.
    SetActiveWindow(window_);
    ShowWindow(window_, SW_MINIMIZE);
}

void ApplicationWindow::HideOwnedWindows() {
    hiddenWindows_ = VisibleOwnedWindows(window_);
    for (const HWND window : hiddenWindows_)
        ShowWindow(window, SW_HIDE);
}

void ApplicationWindow::ShowHiddenWindows() {
    for (auto window = hiddenWindows_.rbegin(); window != hiddenWindows_.rend(); ++window) {
        if (IsWindow(*window))
            ShowWindow(*window, SW_SHOWNA);
    }
    hiddenWindows_.clear();
}

void ApplicationWindow::ActivateOwnedWindow() {
    // Only while the activation is still here: the person may have moved on meanwhile.
    if (GetActiveWindow() != window_ || IsIconic(window_))
        return;
    // The topmost that takes input: Form1, or the box or the dialog that Form1 waits on.
    for (const HWND owned : VisibleOwnedWindows(window_)) {
        if (IsWindowEnabled(owned)) {
            SetActiveWindow(owned);
            return;
        }
    }
}

LRESULT ApplicationWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        window_ = window;
        break;
    case WM_ACTIVATE:
        // Alt+Tab and the taskbar button activate this window, but Form1 or its box is what the
        // person wants: handed on by a posted message, once this activation has ended.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            PostMessageW(window, kActivateOwnedWindowMessage, 0, 0);
        break;
    case kActivateOwnedWindowMessage:
        ActivateOwnedWindow();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            Minimize();
            return 0;
        }
        break;
    case WM_SIZE:
        // The owned windows go with the taskbar button and come back with it.
        if (wParam == SIZE_MINIMIZED && !minimized_) {
            minimized_ = true;
            HideOwnedWindows();
        } else if (wParam != SIZE_MINIMIZED && minimized_) {
            minimized_ = false;
            ShowHiddenWindows();
        }
        break;
    case WM_CLOSE:
        // The taskbar's Close closes Form1, unless Form1 waits on a box.
        if (mainWindow_ && IsWindowEnabled(mainWindow_))
            PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCDESTROY:
        window_ = nullptr;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
