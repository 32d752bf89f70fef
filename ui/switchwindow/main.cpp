// The program's start: the window over the real file system, folder discovery and replacement,
// and the system's dialogs and message boxes.
#include <windows.h>

#include "base/filesystem.h"
#include "base/knownpaths.h"
#include "scenery/switching/replace.h"
#include "simfolder/locate.h"
#include "ui/switchwindow/runapplication.h"
#include "ui/switchwindow/systemdesktop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    Operations operations;
    operations.executablePath = ExecutablePath;
    operations.locateSimulatorFolder = [] {
        return LocateSimulatorFolder(SystemFileSystem());
    };
    operations.replaceSceneryConfiguration = [](const std::wstring& folder,
                                                const std::wstring& sourcePath) {
        return ReplaceSceneryConfiguration(SystemFileSystem(), folder, sourcePath);
    };
    SystemDesktop desktop;
    return RunApplication(instance, showCommand, desktop, std::move(operations));
}
