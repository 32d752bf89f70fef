#include "cli/console.h"

#include <windows.h>

#include "base/widetext.h"

namespace {

void WriteLine(DWORD which, const std::wstring& line) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    const std::wstring text = line + L"\r\n";
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        // Any folder name shows as it is, whatever the console's code page.
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = ToUtf8(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Wine names its version in its ntdll; Windows has no such export.
bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Whether the console shows a window. Windows Terminal's stands in a hidden pseudo window, so on
// Windows having one is enough; Wine keeps a hidden one for a Unix terminal, whose shell shows
// the message, and shows it only for a console window of its own.
bool ShowsAWindow() {
    const HWND window = GetConsoleWindow();
    return window != nullptr && (!RunsUnderWine() || IsWindowVisible(window));
}

bool IsModifierKey(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
           key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

class StandardStreams : public Console {
public:
    ~StandardStreams() override { FlushOut(); }

    void Out(const std::wstring& line) override {
        // Redirected results go out in blocks: a call each would cost more than the results of a
        // long listing take to make.
        const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode)) {
            WriteLine(STD_OUTPUT_HANDLE, line);
            return;
        }
        pendingOut_ += ToUtf8(line + L"\r\n");
        if (pendingOut_.size() >= 64 * 1024)
            FlushOut();
    }
    void Err(const std::wstring& line) override {
        FlushOut(); // in the order the lines were written
        WriteLine(STD_ERROR_HANDLE, line);
    }

    void Progress(const std::wstring& text) override {
        FlushOut();
        const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
        DWORD mode = 0;
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
            return;
        // Back to the line's start, the new text, and blanks over what is left of the old one.
        std::wstring line = L"\r" + text;
        if (text.size() < progressLength_)
            line.append(progressLength_ - text.size(), L' ');
        if (text.empty())
            line += L'\r';
        progressLength_ = text.size();
        DWORD written = 0;
        WriteConsoleW(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }

    ConsoleFacts Facts() override {
        // Only the count matters: it is returned whole even when the list does not fit.
        DWORD ids[2];
        const DWORD processes = GetConsoleProcessList(ids, 2);
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        const bool keys =
            input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode) != 0;
        return {static_cast<unsigned>(processes), ShowsAWindow(), keys};
    }

    void WaitForKey() override {
        FlushOut();
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        // A key pressed while the command ran would close the window before the message is read.
        FlushConsoleInputBuffer(input);
        for (;;) {
            INPUT_RECORD record{};
            DWORD got = 0;
            if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0)
                return;
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
                return;
        }
    }

private:
    void FlushOut() {
        if (pendingOut_.empty())
            return;
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), pendingOut_.data(),
                  static_cast<DWORD>(pendingOut_.size()), &written, nullptr);
        pendingOut_.clear();
    }

    size_t progressLength_ = 0;
    std::string pendingOut_; // redirected results not written yet
};

} // namespace

Console& SystemConsole() {
    static StandardStreams console;
    return console;
}
