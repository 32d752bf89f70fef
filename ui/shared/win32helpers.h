#pragma once

#include <windows.h>

#include <string>

// Small helpers over the Win32 calls the window's files share.

// The DPI the window's design is given at.
inline constexpr unsigned kDesignDpi = 96;

// `value` design pixels at `dpi`.
int Scale(int value, unsigned dpi);

// The window's DPI; before Windows 10, the system's.
unsigned WindowDpi(HWND window);

std::wstring ControlText(HWND control);

// A visible child control with identifier `id`, at no place and of no size yet.
HWND CreateControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id,
                   DWORD exStyle = 0);

// Registers a window class with the program's icon and the dialog background.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc);

// On WM_ACTIVATE: keeps `window`'s focused control in `lastFocus` as the window goes inactive,
// and gives it the focus back as it comes back. True when it did, and the message is handled.
bool KeepFocusAcrossActivation(HWND window, WPARAM wParam, HWND& lastFocus);

// The words of the exception being handled, as an error box shows them; for catch blocks.
std::wstring EscapedErrorText();

// The window procedure of a window whose messages an object of T handles: the object is the
// window's creation parameter, kept in its user data, and `HandleMessage` gets every message from
// WM_NCCREATE on.
template <typename T, LRESULT (T::*HandleMessage)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return (self->*HandleMessage)(window, message, wParam, lParam);
}
