#include "support/fill.h"

#include "base/widetext.h"

namespace {

template <class Text> Text Replaced(Text text, const Text& placeholder, const Text& value) {
    for (size_t at = 0; (at = text.find(placeholder, at)) != Text::npos; at += value.size())
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

std::wstring Filled(std::wstring text, Placeholders values) {
    for (const auto& [placeholder, value] : values)
        text = Replaced(std::move(text), std::wstring(placeholder), std::wstring(value));
    return text;
}

std::string Filled(std::string text, Placeholders values) {
    for (const auto& [placeholder, value] : values)
        text = Replaced(std::move(text), ToUtf8(placeholder), ToUtf8(value));
    return text;
}
