// Routes the window's and its controls' messages to TForm1's handlers.
#include "ui/switchwindow/form1window.h"

#include <commctrl.h>

#include "ui/shared/win32helpers.h"
#include "ui/switchwindow/applicationwindow.h"
#include "ui/switchwindow/systemdesktop.h"

void Form1Window::Open(int showCommand) {
    Dispatch(&TForm1::FormCreate);
    application_.Show(showCommand);
    if (IsWindowVisible(window_)) {
        SetFocus(button1_);
        UpdateWindow(window_);
    }
}

bool Form1Window::Dispatch(void (TForm1::*handler)()) noexcept {
    bool completed = false;
    try {
        ReadControls();
        (form_.*handler)();
        completed = true;
    } catch (...) {
        ShowEscapedError(*this);
    }
    try {
        ShowState();
    } catch (...) {
    }
    return completed;
}

LRESULT Form1Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        window_ = window;
        break;
    case WM_COMMAND:
        // IDOK and IDCANCEL come from Enter and Esc outside Button1: they do nothing.
        if (HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == kButton1Id && form_.button1Enabled)
                Dispatch(&TForm1::Button1Click);
            else if (LOWORD(wParam) == kDirectoryEdit1ButtonId)
                Dispatch(&TForm1::DirectoryEdit1ButtonClick);
        }
        return 0;
    case DM_GETDEFID:
        // Enter presses Button1 while it has the focus, as Space does.
        if (GetFocus() == button1_ && IsWindowEnabled(button1_))
            return MAKELRESULT(kButton1Id, DC_HASDEFID);
        return 0;
    case WM_ACTIVATE:
        if (KeepFocusAcrossActivation(window_, wParam, lastFocus_))
            return 0;
        break;
    case WM_SYSCOMMAND:
        // Form1 has no taskbar button: the application window is minimised in its place.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ApplyDpi(HIWORD(wParam));
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        if (Dispatch(&TForm1::FormClose))
            DestroyWindow(window_);
        return 0;
    case WM_NCDESTROY:
        window_ = nullptr;
        if (endsApplication_)
            PostQuitMessage(0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Form1Window::DirectoryEditProc(HWND edit, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Form1Window*>(data);
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN) {
            self->Dispatch(&TForm1::DirectoryEdit1ButtonClick);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, DirectoryEditProc, 0);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}
