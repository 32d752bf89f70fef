#include "ui/switchwindow/systemdesktop.h"

#include "base/knownpaths.h"
#include "ui/shared/folderdialog.h"
#include "ui/shared/win32helpers.h"
#include "ui/switchwindow/texts.h"

std::optional<std::wstring> SystemDesktop::SelectDirectory(const std::wstring& start) {
    return SelectFolder(owner_, start);
}

void SystemDesktop::ShowErrorMessage(const std::wstring& text) {
    // The error icon given as a user icon: a box with MB_ICONERROR would also sound the alarm.
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hwndOwner = owner_;
    box.lpszText = text.c_str();
    box.lpszCaption = L"Error";
    box.dwStyle = MB_OK | MB_USERICON;
    box.lpszIcon = IDI_HAND;
    MessageBoxIndirectW(&box);
    ProcessMessages();
}

void SystemDesktop::ShowApplicationError(const std::wstring& text) {
    MessageBoxW(owner_, text.c_str(), ApplicationTitle(ExecutablePath()).c_str(),
                MB_OK | MB_ICONERROR);
}

void SystemDesktop::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the message loop, which ends the program.
            PostQuitMessage(int(message.wParam));
            return;
        }
        DispatchWindowMessage(owner_, message);
    }
}

void DispatchWindowMessage(HWND window, MSG& message) {
    if (window && IsDialogMessageW(window, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void ShowEscapedError(Desktop& desktop) noexcept {
    try {
        desktop.ShowApplicationError(EscapedErrorText());
    } catch (...) {
    }
}
