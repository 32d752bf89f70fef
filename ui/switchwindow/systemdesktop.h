#pragma once

#include <windows.h>

#include <string>

#include "ui/desktop.h"

// The system's folder dialog and message boxes, owned by one window.
class SystemDesktop : public Desktop {
public:
    // The window that owns the dialogs and whose keyboard navigation the message pump serves.
    void SetOwner(HWND owner) { owner_ = owner; }

    std::optional<std::wstring> SelectDirectory(const std::wstring& start) override;
    void ShowErrorMessage(const std::wstring& text) override;
    void ShowApplicationError(const std::wstring& text) override;
    void ProcessMessages() override;

private:
    HWND owner_ = nullptr;
};

// The folder the folder dialog opens at for `start`: "\" is the working directory (the current
// folder of the current drive), any other relative start is resolved against it.
std::wstring FolderDialogStart(const std::wstring& start);

// Hands one message to `window`'s keyboard navigation, else to its target window.
void DispatchWindowMessage(HWND window, MSG& message);
