#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The "Select Directory" dialog both windows open, modal to `owner`, at the folder `start`: the
// chosen folder after OK, no value after Cancel. Raises Error when the dialog cannot be shown.
std::optional<std::wstring> SelectFolder(HWND owner, const std::wstring& start);

// The folder the folder dialog opens at for `start`: "\" is the working directory (the current
// folder of the current drive), any other relative start is resolved against it.
std::wstring FolderDialogStart(const std::wstring& start);
