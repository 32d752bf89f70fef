// The conversions where there is no Windows: in the native build, whose wchar_t holds whole code
// points, and where there is no ANSI code page, so bytes read as Latin-1.
#include "base/widetext.h"

#include <cstdint>

#include "base/lettercase.h"

std::string ToUtf8(std::wstring_view text) {
    std::string result;
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring result;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        result += static_cast<wchar_t>(code);
        i += 1 + extra;
    }
    return result;
}

std::wstring FromAnsi(std::string_view text) {
    std::wstring result;
    for (const char c : text)
        result += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

std::wstring FoldNameCase(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded)
        c = TabledUpperCase(c);
    return folded;
}
