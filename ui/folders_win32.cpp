/*
 * Defines the two process-wide folder strings; both start empty until assigned.
 */
#include "ui/folders.h"

std::wstring SimulatorFolder;
std::wstring ProgramFolder;
