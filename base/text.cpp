/*
 * Implements the shared text rules: ASCII-only case folding for the window's comparisons, name
 * folding through FoldNameCase, trimming of messages, and a UTF-8 check. Equality, ordering and
 * suffix tests all fold through FoldCase, so a change there changes all three together.
 */
#include "base/text.h"

#include <algorithm>

#include "base/widetext.h"

wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return FoldCase(x) == FoldCase(y); });
}

bool LessIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return FoldCase(x) < FoldCase(y); });
}

bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view ending) {
    // The size test comes first, so substr never starts before the text.
    return text.size() >= ending.size() &&
           SameTextIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    // FoldNameCase maps one unit to one, so names of unequal length could never match; the size
    // test just skips the folding.
    return a.size() == b.size() && FoldNameCase(a) == FoldNameCase(b);
}

bool ContainsNameIgnoringCase(std::wstring_view text, std::wstring_view part) {
    return FoldNameCase(text).find(FoldNameCase(part)) != std::wstring::npos;
}

std::wstring ErrorBoxText(std::wstring message) {
    // "Not found" becomes "Not found.", while "Failed!" stays as it is, since '!' sorts below '.'.
    if (!message.empty() && message.back() > L'.')
        message += L'.';
    return message;
}

std::wstring CutForMessage(std::wstring_view text, std::size_t length) {
    // A length of 0 leaves no room for the ellipsis, so the text comes back whole; length 5 on
    // "abcdefg" gives "abcd…".
    if (text.size() <= length || length == 0)
        return std::wstring(text);
    return std::wstring(text.substr(0, length - 1)) + L'\u2026';
}

bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyondAscii = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequences of RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
        size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            // After E0 the second byte starts at A0 (no overlong forms); after ED it ends at 9F
            // (no surrogates).
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            // After F0 the second byte starts at 90 (no overlong forms); after F4 it ends at 8F
            // (nothing past U+10FFFF).
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // With the lead at 3 and 2 extra bytes in a 5-byte string, the last byte would be at index
        // 5, past the end.
        if (i + extra >= bytes.size())
            return false; // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            // Only the first continuation byte has the narrowed range; later ones take plain
            // 80..BF.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        beyondAscii = true;
        i += extra + 1;
    }
    // Empty and pure-ASCII input give false.
    return beyondAscii;
}
