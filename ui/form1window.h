#pragma once

#include <windows.h>

#include <vector>

#include "ui/desktop.h"
#include "ui/form1.h"
#include "ui/systemdesktop.h"

// The controls' identifiers, also for driving the window by messages.
enum ControlId : int {
    kButton1Id = 100,
    kFileListBox1Id,
    kDirectoryEdit1Id,
    kDirectoryEdit1ButtonId,
    kLabel1Id,
};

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
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HideOwnedWindows();
    void ShowHiddenWindows();
    void ActivateOwnedWindow();

    HWND window_ = nullptr;
    HWND mainWindow_ = nullptr;
    std::vector<HWND> hiddenWindows_; // hidden by minimising, topmost first
    bool minimized_ = false;
};

// Form1 as a real window: creates the controls, shows TForm1's state in them and routes their
// events to its handlers. It is the dispatch boundary: every error that escapes a handler ends
// here, in the application's error box.
class Form1Window final : private Desktop {
public:
    // Creates the window and its controls, hidden and owned by `application`; FormCreate has not
    // run yet. With `endsApplication` closing the window ends the message loop.
    Form1Window(HINSTANCE instance, Desktop& desktop, Operations operations,
                ApplicationWindow& application, bool endsApplication);
    Form1Window(const Form1Window&) = delete;
    Form1Window& operator=(const Form1Window&) = delete;
    ~Form1Window() override;

    // Runs FormCreate, then shows the window with the focus on Button1.
    void Open(int showCommand);

    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DirectoryEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR self);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls(HINSTANCE instance);
    void ApplyDpi(unsigned dpi);
    void SizeLabel1();
    // Runs a handler with the controls' state read in before and shown after; catches all.
    bool Dispatch(void (TForm1::*handler)()) noexcept;
    void ReadControls();
    void ShowState();

    // Desktop, for TForm1: shows the state first, so that boxes and repaints show it too.
    std::optional<std::wstring> SelectDirectory(const std::wstring& start) override;
    void ShowErrorMessage(const std::wstring& text) override;
    void ShowApplicationError(const std::wstring& text) override;
    void ProcessMessages() override;

    Desktop& desktop_;
    TForm1 form_;
    ApplicationWindow& application_;
    bool endsApplication_;
    HWND window_ = nullptr;
    HWND directoryEdit1_ = nullptr;
    HWND directoryEdit1Button_ = nullptr;
    HWND fileListBox1_ = nullptr;
    HWND button1_ = nullptr;
    HWND label1_ = nullptr;
    HWND lastFocus_ = nullptr;
    HFONT font_ = nullptr;
    unsigned dpi_ = 0; // none yet: the first ApplyDpi sets everything up
    unsigned shownRevision_ = 0;
};

// The exit code of a program that could not start.
inline constexpr int kStartFailedExitCode = 1;

// The program: the application window, Form1 with `desktop`'s dialogs, FormCreate, and the
// message loop until the window is closed. An error before the loop runs (a window cannot be
// created, the folder the program started in is gone) is shown in the application's error box
// and ends the program with kStartFailedExitCode. Returns the exit code.
int RunApplication(HINSTANCE instance, int showCommand, SystemDesktop& desktop,
                   Operations operations) noexcept;
