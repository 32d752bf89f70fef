#pragma once

#include <string>
#include <vector>

// The file system as the window and the console program both see it.

// Whether `path` exists and has the directory attribute.
bool IsDirectory(const std::wstring& path);

// The process's working directory; a drive root keeps its backslash.
std::wstring CurrentDirectory();

// `path` as Windows itself reads it: made full against the working directory (also "C:name",
// relative to drive C:'s own), "." and ".." parts, "/" and trailing dots and spaces dealt with,
// and an existing file's short 8.3 parts given their long names. `path` as it is on failure.
std::wstring FullLongPath(const std::wstring& path);

// Makes `folder` the working directory; on failure returns the system error number and leaves
// the working directory as it was, else returns 0.
unsigned long SetWorkingDirectory(const std::wstring& folder);

// The full path of the running executable.
std::wstring ExecutablePath();

// The 32-bit Program Files folder ("Program Files (x86)" on 64-bit Windows, plain Program Files on
// 32-bit Windows), or empty when the system does not say.
std::wstring ProgramFilesX86Folder();

// The libraries of `folder` as the window lists them: the names of its non-hidden, non-system
// files that match "*.cbi", sorted without regard to case.
std::vector<std::wstring> ListLibraryFiles(const std::wstring& folder);
