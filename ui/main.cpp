// The program's start: the window over the real folder discovery and replacement, and the
// system's dialogs and message boxes.
#include <windows.h>

#include "scenery/replace.h"
#include "simfolder/locate.h"
#include "ui/runapplication.h"
#include "ui/systemdesktop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    Operations operations;
    operations.locateSimulatorFolder = [] {
        return LocateSimulatorFolder();
    };
    operations.replaceSceneryConfiguration = [](const std::wstring& folder,
                                                const std::wstring& sourcePath) {
        return ReplaceSceneryConfiguration(folder, sourcePath);
    };
    SystemDesktop desktop;
    return RunApplication(instance, showCommand, desktop, std::move(operations));
}
