// Form1's window and its controls: their creation, and their places, sizes and font at the
// window's DPI.
#include "ui/switchwindow/form1window.h"

#include <commctrl.h>

#include <algorithm>

#include "base/error.h"
#include "base/filesystem.h"
#include "ui/shared/win32helpers.h"
#include "ui/switchwindow/applicationwindow.h"
#include "ui/switchwindow/form1design.h"

namespace {

constexpr wchar_t kClassName[] = L"TForm1";

void Place(HWND control, const DesignRect& rect, unsigned dpi) {
    SetWindowPos(control, nullptr, Scale(rect.left, dpi), Scale(rect.top, dpi),
                 Scale(rect.width, dpi), Scale(rect.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Form1 at its design position in screen pixels at every DPI: only its size scales.
void PlaceForm1(HWND window, unsigned dpi) {
    SetWindowPos(window, nullptr, kForm1.left, kForm1.top, Scale(kForm1.width, dpi),
                 Scale(kForm1.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

Form1Window::Form1Window(HINSTANCE instance, Desktop& desktop, Operations operations,
                         ApplicationWindow& application, bool endsApplication)
    : desktop_(desktop), form_(*this, std::move(operations), SystemFileSystem()),
      application_(application), endsApplication_(endsApplication) {
    RegisterWindowClass(instance, kClassName,
                        ObjectWindowProc<Form1Window, &Form1Window::HandleMessage>);
    // Owned by the application window, which carries the taskbar button in its place.
    window_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"Form1",
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kForm1.left, kForm1.top,
                        kForm1.width, kForm1.height, application.Handle(), nullptr, instance, this);
    if (!window_)
        throw Error("Cannot create the window");
    application.SetMainWindow(window_);
    CreateControls(instance);
    ApplyDpi(WindowDpi(window_));
    PlaceForm1(window_, dpi_);
    ShowState();
}

Form1Window::~Form1Window() {
    if (window_)
        DestroyWindow(window_);
    if (font_)
        DeleteObject(font_);
}

void Form1Window::CreateControls(HINSTANCE) {
    // Creation order is the tab order: Button1, FileListBox1, DirectoryEdit1.
    button1_ = CreateControl(window_, WC_BUTTONW, L"GO!!!", WS_TABSTOP | BS_PUSHBUTTON, kButton1Id);
    fileListBox1_ =
        CreateControl(window_, WC_LISTBOXW, L"", WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                      kFileListBox1Id, WS_EX_CLIENTEDGE);
    // The browse button sits over the field's right end, above it (created first) and out of the
    // tab order; the field leaves it that room and does not paint over it.
    directoryEdit1Button_ =
        CreateControl(window_, WC_BUTTONW, L"...", BS_PUSHBUTTON, kDirectoryEdit1ButtonId);
    directoryEdit1_ =
        CreateControl(window_, WC_EDITW, L"", WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL,
                      kDirectoryEdit1Id, WS_EX_CLIENTEDGE);
    SetWindowSubclass(directoryEdit1_, DirectoryEditProc, 0, reinterpret_cast<DWORD_PTR>(this));
    // No SS_NOPREFIX: a single "&" underlines the next character, as in every label.
    label1_ = CreateControl(window_, WC_STATICW, L"", SS_LEFTNOWORDWRAP, kLabel1Id);
    lastFocus_ = button1_;
}

void Form1Window::ApplyDpi(unsigned dpi) {
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    const HFONT oldFont = font_;
    font_ = CreateFontW(Scale(kFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    for (const HWND control :
         {button1_, fileListBox1_, directoryEdit1_, directoryEdit1Button_, label1_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (oldFont)
        DeleteObject(oldFont);

    Place(button1_, kButton1, dpi);
    Place(fileListBox1_, kFileListBox1, dpi);
    // The font sets the list's item height; the design's height wins.
    SendMessageW(fileListBox1_, LB_SETITEMHEIGHT, 0, Scale(kItemHeight, dpi));
    Place(directoryEdit1_, kDirectoryEdit1, dpi);
    // The button fills the field's inside, at its right end.
    RECT inside;
    GetClientRect(directoryEdit1_, &inside);
    MapWindowPoints(directoryEdit1_, window_, reinterpret_cast<POINT*>(&inside), 2);
    const int buttonWidth = inside.bottom - inside.top + Scale(2, dpi);
    SetWindowPos(directoryEdit1Button_, nullptr, inside.right - buttonWidth, inside.top,
                 buttonWidth, inside.bottom - inside.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(directoryEdit1_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, buttonWidth));
    SizeLabel1();
    InvalidateRect(window_, nullptr, TRUE);
}

void Form1Window::SizeLabel1() {
    const std::wstring text = ControlText(label1_);
    const HDC dc = GetDC(label1_);
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    // DrawText measures as the label draws: a single "&" takes no room.
    RECT bounds{};
    DrawTextW(dc, text.c_str(), int(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    ReleaseDC(label1_, dc);
    SetWindowPos(label1_, nullptr, Scale(kLabel1Left, dpi_), Scale(kLabel1Top, dpi_), bounds.right,
                 std::max<int>(bounds.bottom, metrics.tmHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(label1_, nullptr, TRUE);
}
