#include "ui/switchwindow/texts.h"

#include "base/text.h"

std::wstring ApplicationTitle(std::wstring_view executablePath) {
    const size_t slash = executablePath.find_last_of(L"\\/:");
    std::wstring_view name =
        slash == std::wstring_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find(L'.'));
    std::wstring title(name);
    // The first letter keeps its case; only the others become small.
    for (size_t i = 1; i < title.size(); ++i)
        title[i] = FoldCase(title[i]);
    return title;
}
