#pragma once

#include <string>

class FileSystem;

// True when renumbering the library at `libraryPath`, read as its ANSI text, gives exactly the
// bytes of the configuration at `configPath`: that library is the one installed. Both files stream
// side by side and the comparison stops at the first difference. A file that cannot be read matches
// nothing.
bool IsInstalledLibrary(FileSystem& files, const std::wstring& configPath,
                        const std::wstring& libraryPath);
