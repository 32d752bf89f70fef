#pragma once

#include <windows.h>

#include <string>

#include "ui/switchwindow/desktop.h"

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

// Hands one message to `window`'s keyboard navigation, else to its target window.
void DispatchWindowMessage(HWND window, MSG& message);

// Shows the exception being handled in `desktop`'s application error box; for catch blocks.
void ShowEscapedError(Desktop& desktop) noexcept;
