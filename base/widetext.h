#pragma once

#include <string>
#include <string_view>

// Windows paths are UTF-16; messages are UTF-8. These convert between the two.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// Scenery configurations are text in the system's ANSI code page, as the simulator reads them.
std::wstring FromAnsi(std::string_view text);
// `text` in the ANSI code page into `ansi`; false when a character has no form there (none is
// replaced by a look-alike or a question mark), and then `ansi` says nothing.
bool ToAnsi(std::wstring_view text, std::string& ansi);

// `text` with its letters upper-cased as Windows compares file names: the letters of every script
// it knows, not ASCII alone, one character for one (ß and the like stay). Where there is no
// Windows, as TabledUpperCase gives them.
std::wstring FoldNameCase(std::wstring_view text);
