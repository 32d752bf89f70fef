#include "base/widetext.h"

#include <windows.h>

std::string ToUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

} // namespace

std::wstring FromUtf8(std::string_view text) {
    return ToWide(CP_UTF8, text);
}

std::wstring FromAnsi(std::string_view text) {
    // Plain ASCII, the usual case, reads the same in every code page.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return ToWide(CP_ACP, text);
    return {text.begin(), text.end()};
}

std::wstring FoldNameCase(std::wstring_view text) {
    // Most names are ASCII, which needs no system call.
    std::wstring folded(text);
    bool ascii = true;
    for (wchar_t& c : folded) {
        if (c >= 0x80)
            ascii = false;
        else if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
    }
    if (ascii)
        return folded;
    // Without LCMAP_LINGUISTIC_CASING this is the system's file-name upper case, the one
    // CompareStringOrdinal ignores; it maps one UTF-16 unit to one.
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                  static_cast<int>(text.size()), folded.data(), static_cast<int>(folded.size()),
                  nullptr, nullptr, 0);
    return folded;
}

bool ToAnsi(std::wstring_view text, std::string& ansi) {
    ansi.clear();
    if (text.empty())
        return true;
    // No best fit: a character without its own byte is refused, not written as a look-alike.
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return false;
    ansi.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        ansi.data(), size, nullptr, &usedDefault);
    return !usedDefault;
}
