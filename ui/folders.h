#pragma once

#include <string>

#include "base/folders.h" // the file system as the window sees it

// The process-wide folders, alive for the whole run.

// The folder whose scenery.cfg is replaced and whose libraries are listed; empty when none was
// found at start-up.
extern std::wstring SimulatorFolder;
// The folder of the executable, made the working directory again when the window closes.
extern std::wstring ProgramFolder;
