#pragma once

#include <string>
#include <vector>

// The programs other than this one that hold the file at `path` open, by the names Windows gives
// them ("Microsoft Flight Simulator"), each once; none when Windows cannot tell. Windows asks its
// Restart Manager, which lists the processes that have the file open.
std::vector<std::wstring> ProgramsHoldingFile(const std::wstring& path);
