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
    return text.size() >= ending.size() &&
           SameTextIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && FoldNameCase(a) == FoldNameCase(b);
}

bool ContainsNameIgnoringCase(std::wstring_view text, std::wstring_view part) {
    return FoldNameCase(text).find(FoldNameCase(part)) != std::wstring::npos;
}

std::wstring ErrorBoxText(std::wstring message) {
    if (!message.empty() && message.back() > L'.')
        message += L'.';
    return message;
}
