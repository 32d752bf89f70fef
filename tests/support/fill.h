#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Fills placeholders such as "{folder}" in an expected text with the paths a test made.
using Placeholders = std::initializer_list<std::pair<std::wstring_view, std::wstring_view>>;

// `text` with every placeholder replaced by its value.
std::wstring Filled(std::wstring text, Placeholders values);
// The same for a message: the values go in as UTF-8.
std::string Filled(std::string text, Placeholders values);
