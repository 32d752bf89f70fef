#pragma once

#include <string>
#include <vector>

#include "base/launcher.h"

class Console;
class FileSystem;

// Runs the console program on `arguments` (those after its name) and returns its exit code. The
// simulator folder is --folder, else the first of the registry's, the usual and the working folder
// that holds a scenery.cfg (FindSimulatorFolder). After an error in a console window of its own it
// waits for a key, so that the message can be read before the window closes.
int RunCommandLine(const std::vector<std::wstring>& arguments, FileSystem& files, Console& console,
                   Launcher& launcher = SystemLauncher());
