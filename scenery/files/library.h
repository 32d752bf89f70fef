#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileSystem;

// What counts as a scenery library: a "*.cbi" file, as the window's list shows them.

// True for a name matching "*.cbi" in any letter case; "a.cbix" does not match.
bool MatchesLibraryMask(std::wstring_view name);

// The names of the libraries in `folder`: its non-hidden, non-system files that match the mask,
// sorted without regard to case. Raises the I/O error of a folder that cannot be listed.
std::vector<std::wstring> ListLibraries(FileSystem& files, const std::wstring& folder);
