#pragma once

#include <string>

#include "base/error.h"

// Starting another program, the one call the console program makes of it, so that a test can
// record what would start instead.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program at `program` with no arguments and `folder` as its working directory,
    // and returns without waiting for it; 0 once it runs, else the system error number.
    virtual SystemError Start(const std::wstring& program, const std::wstring& folder) = 0;
};

// The system's: the program starts on its own, with none of this process's handles.
Launcher& SystemLauncher();
