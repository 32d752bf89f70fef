#include "ui/switchwindow/runapplication.h"

#include <commctrl.h>
#include <objbase.h>

#include "ui/shared/win32helpers.h"
#include "ui/switchwindow/applicationwindow.h"
#include "ui/switchwindow/form1window.h"
#include "ui/switchwindow/systemdesktop.h"

int RunApplication(HINSTANCE instance, int showCommand, SystemDesktop& desktop,
                   Operations operations) noexcept {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    int exitCode = kStartFailedExitCode;
    try {
        ApplicationWindow application(instance);
        Form1Window form1(instance, desktop, std::move(operations), application, true);
        desktop.SetOwner(form1.Handle());
        form1.Open(showCommand);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchWindowMessage(form1.Handle(), message);
        exitCode = int(message.wParam);
    } catch (...) {
        // Before Form1's dispatch exists, and with no window left to own the box.
        desktop.SetOwner(nullptr);
        ShowEscapedError(desktop);
    }
    desktop.SetOwner(nullptr);
    CoUninitialize();
    return exitCode;
}
