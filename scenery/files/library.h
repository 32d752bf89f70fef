#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileSystem;

// What counts as a scenery library: a "*.cbi" file, as the window's list shows them.

// True for a name matching "*.cbi" in any letter case; "a.cbix" does not match.
bool MatchesLibraryMask(std::wstring_view name);

// The names of the files in `folder` that the window's list shows: its non-hidden, non-system
// files that match the mask, sorted without regard to case. Raises the I/O error of a folder that
// cannot be listed.
std::vector<std::wstring> ListMaskedFiles(FileSystem& files, const std::wstring& folder);

// The names of the libraries in `folder`: ListMaskedFiles without the names Windows keeps for a
// device ("Nul.cbi", "COM1.cbi"), which open the device, not a file: no library is read from them.
std::vector<std::wstring> ListLibraries(FileSystem& files, const std::wstring& folder);
