#pragma once

#include <string>
#include <vector>

class Console;
class FileSystem;

// Runs the console program on `arguments` (those after its name) and returns its exit code. The
// simulator folder is --folder, else found as the window finds it at start-up.
int RunCommandLine(const std::vector<std::wstring>& arguments, FileSystem& files, Console& console);
