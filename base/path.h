#pragma once

#include <string>
#include <string_view>

// Windows paths as plain text: no file is looked at.

// `folder` + "\" + `name`, with no second backslash after a drive root or a trailing backslash.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

// The folder part of a full file path, without a trailing backslash except for a drive root
// ("C:\tools\a.exe" gives "C:\tools", "C:\a.exe" gives "C:\").
std::wstring FolderOfPath(std::wstring_view path);

// The last part of a path: "C:\fs9\Europe.cbi" gives "Europe.cbi".
std::wstring_view FileNameOfPath(std::wstring_view path);

// True when `path` names its file through a folder or a drive ("libs\a.cbi", "C:a.cbi"), false
// for a bare file name.
bool HasFolderPart(std::wstring_view path);

// True when the file name of `path` has an ending such as ".cbi" (a dot after its first
// character).
bool HasFileEnding(std::wstring_view path);

// True when `path` starts at a drive's root or a network share, not at a working directory.
bool IsAbsolutePath(std::wstring_view path);

// `path` resolved against `base` when relative, "/" read as "\", "." and ".." parts and doubled
// or trailing backslashes removed, so that two spellings of one folder compare equal.
std::wstring ResolvePath(std::wstring_view base, std::wstring_view path);

// A resolved path (ResolvePath) with the dots and spaces that end each of its parts dropped, as
// Windows drops them when it looks a name up ("Addon Scenery\LSZH." names "Addon Scenery\LSZH");
// a part of dots and spaces alone is dropped whole.
std::wstring WithoutTrailingDotsAndSpaces(std::wstring_view path);

// Why Windows cannot hold `name` as a file name, or empty when it can: characters such as
// <>:"|?* and control characters, the device names CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (also
// with an ending), and a trailing dot or space.
std::string ProblemWithFileName(std::wstring_view name);

// The device a file name stands for in every folder, in capitals: "NUL" for "nul.cbi", "COM1" for
// "Com1 .txt"; empty for a name that is no device's. Opening such a name opens the device.
std::string DeviceOfFileName(std::wstring_view name);
