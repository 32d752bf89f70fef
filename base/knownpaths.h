#pragma once

#include <string>

// Paths the system names for the running program. No file is looked at, so they stay outside the
// FileSystem seam: a test that needs one passes its own.

// The full path of the running executable.
std::wstring ExecutablePath();

// The 32-bit Program Files folder ("Program Files (x86)" on 64-bit Windows, plain Program Files on
// 32-bit Windows), or empty when the system does not say.
std::wstring ProgramFilesX86Folder();

// The user's local application data folder (%LOCALAPPDATA%), or empty when the system does not
// say.
std::wstring LocalAppDataFolder();
