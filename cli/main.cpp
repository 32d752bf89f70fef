// The console program's start: its arguments, the real file system and the standard streams.
#include <string>
#include <vector>

#include "base/filesystem.h"
#include "base/launcher.h"
#include "cli/commands.h"
#include "cli/console.h"

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunCommandLine(arguments, SystemFileSystem(), SystemConsole(), SystemLauncher());
}
