#pragma once

#include <windows.h>

#include <vector>

// The application window: the one window with a taskbar button, labelled with the application's
// title, and the owner of Form1, which has no button of its own. It stands for Form1: minimising
// Form1 minimises it and hides Form1, restoring it brings Form1 back, activating it (Alt+Tab, the
// taskbar button) activates Form1 or the box Form1 waits on, and closing it closes Form1.
class ApplicationWindow final {
public:
    explicit ApplicationWindow(HINSTANCE instance);
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;
    ~ApplicationWindow();

    HWND Handle() const { return window_; }
    // The window it stands for, created owned by Handle().
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    // Shows the main window as `showCommand` says; a minimising command minimises the
    // application instead and keeps the main window for its restoring.
    void Show(int showCommand);
    void Minimize();

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void HideOwnedWindows();
    void ShowHiddenWindows();
    void ActivateOwnedWindow();

    HWND window_ = nullptr;
    HWND mainWindow_ = nullptr;
    std::vector<HWND> hiddenWindows_; // hidden by minimising, topmost first
    bool minimized_ = false;
};
