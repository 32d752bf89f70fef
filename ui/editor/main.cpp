// The editor program's start: the window over the real file system and the system's dialogs, on
// the folder named by its one optional argument.
#include <windows.h>

#include <shellapi.h>

#include "base/clock.h"
#include "base/fileholders.h"
#include "base/filesystem.h"
#include "scenery/switching/history.h"
#include "simfolder/locate.h"
#include "ui/editor/editorwindow.h"
#include "ui/editor/systemeditordesktop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring folder = arguments && count > 1 ? arguments[1] : L"";
    LocalFree(arguments);
    if (count > 2) {
        MessageBoxW(nullptr,
                    L"sceneryswitch-editor takes one argument, the simulator folder, in quotes "
                    L"when it holds spaces:\n\nsceneryswitch-editor.exe \"C:\\Program Files\\"
                    L"Microsoft Games\\Flight Simulator 9\"",
                    kEditorTitle, MB_OK | MB_ICONERROR);
        return 2;
    }
    EditorOperations operations = FileEditorOperations(
        SystemFileSystem(), [] { return HistoryTimeOf(LocalTimeNow()); }, ProgramsHoldingFile);
    operations.locateSimulatorFolder = [] {
        return FindSimulatorFolder(SystemFileSystem());
    };
    return RunEditor(instance, showCommand, folder, std::move(operations));
}
