// The conversions where there is no Windows: in the native build, whose wchar_t holds whole code
// points, and where there is no ANSI code page, so bytes read as Latin-1 and characters are
// written as Windows-1252, the code page of western Windows.
#include "base/widetext.h"

#include <cstdint>

#include "base/lettercase.h"

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F; 0 for the five it leaves undefined,
// which Windows maps to the same code points.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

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

bool ToAnsi(std::wstring_view text, std::string& ansi) {
    ansi.clear();
    for (const wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            ansi += static_cast<char>(code);
            continue;
        }
        int byte = -1;
        for (int i = 0; i < 32 && byte < 0; ++i)
            if (kWindows1252High[i] == code || (kWindows1252High[i] == 0 && code == 0x80u + i))
                byte = 0x80 + i;
        if (byte < 0)
            return false;
        ansi += static_cast<char>(byte);
    }
    return true;
}

std::wstring FoldNameCase(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded)
        c = TabledUpperCase(c);
    return folded;
}
