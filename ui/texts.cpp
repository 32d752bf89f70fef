#include "ui/texts.h"

#include <algorithm>

namespace {

wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

wchar_t UpperCase(wchar_t c) {
    return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c;
}

} // namespace

std::wstring ApplicationTitle(std::wstring_view executablePath) {
    const size_t slash = executablePath.find_last_of(L"\\/:");
    std::wstring_view name =
        slash == std::wstring_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find(L'.'));
    std::wstring title;
    for (const wchar_t c : name)
        title += title.empty() ? UpperCase(c) : FoldCase(c);
    return title;
}
