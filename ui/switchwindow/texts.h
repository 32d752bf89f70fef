#pragma once

#include <string>
#include <string_view>

#include "base/path.h" // JoinPath, FolderOfPath
#include "base/text.h" // case rules, ErrorBoxText

// Text rules of the window, kept apart from Win32 so that they read and test as plain functions.

// The application's title from its executable's path: the file name up to its first ".", the
// first letter as it is and the other letters small ("sceneryswitch" for sceneryswitch.exe,
// "Sceneryswitch" for SCENERYSWITCH.EXE).
std::wstring ApplicationTitle(std::wstring_view executablePath);
