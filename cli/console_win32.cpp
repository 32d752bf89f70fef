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

class StandardStreams : public Console {
public:
    void Out(const std::wstring& line) override { WriteLine(STD_OUTPUT_HANDLE, line); }
    void Err(const std::wstring& line) override { WriteLine(STD_ERROR_HANDLE, line); }
};

} // namespace

Console& SystemConsole() {
    static StandardStreams console;
    return console;
}
