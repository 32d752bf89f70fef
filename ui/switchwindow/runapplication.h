#pragma once

#include <windows.h>

#include "ui/switchwindow/form1.h"

class SystemDesktop;

// The exit code of a program that could not start.
inline constexpr int kStartFailedExitCode = 1;

// The program: the application window, Form1 with `desktop`'s dialogs, FormCreate, and the
// message loop until the window is closed. An error before the loop runs (a window cannot be
// created, the folder the program started in is gone) is shown in the application's error box
// and ends the program with kStartFailedExitCode. Returns the exit code.
int RunApplication(HINSTANCE instance, int showCommand, SystemDesktop& desktop,
                   Operations operations) noexcept;
