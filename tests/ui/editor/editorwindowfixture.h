#pragma once

// What the tests of the library editor's real window share: the common controls, a simulator
// folder of real files, the window opened on it, and the program's message loop, with keys and
// clicks as a player gives them. Needs a display.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "base/filesystem.h"
#include "editorfakes.h"
#include "support/tempfolder.h"
#include "support/workingdirectory.h"
#include "ui/editor/editorwindow.h"

class EditorWindowFixture : public testing::Test {
protected:
    // `folder` names the simulator folder made for each test.
    explicit EditorWindowFixture(const wchar_t* folder) : simulator(folder) {}

    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                           ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    static void TearDownTestSuite() { CoUninitialize(); }

    // Opens the editor on the simulator folder, with the real file operations.
    void Open() {
        EditorOperations operations = FileEditorOperations(SystemFileSystem());
        operations.locateSimulatorFolder = [] {
            return std::wstring();
        };
        window.emplace(GetModuleHandleW(nullptr), desktop, std::move(operations),
                       SystemFileSystem());
        window->Open(simulator.Path(), SW_SHOWNORMAL);
        Pump();
    }

    // The program's message loop, until no message waits.
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!window->PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    // Pumps messages until the scan behind the window has ended.
    void WaitForScan() {
        for (int i = 0; i < 1000 && window->Scanning(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
        ASSERT_FALSE(window->Scanning());
    }

    HWND Editor() const { return window->Handle(); }
    HWND Control(int id) const { return GetDlgItem(Editor(), id); }
    HWND AreaList() const { return Control(kAreaListId); }

    // Selects the file whose label starts with `name` in the file list, as a click would.
    void SelectFile(const std::wstring& name) {
        const HWND files = Control(kFilesListId);
        const LRESULT index =
            SendMessageW(files, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
        ASSERT_NE(index, LB_ERR) << "no file " << std::string(name.begin(), name.end());
        SendMessageW(files, LB_SETCURSEL, WPARAM(index), 0);
        SendMessageW(Editor(), WM_COMMAND, MAKEWPARAM(kFilesListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(files));
        Pump();
    }

    // A key pressed and let go on `target`, with Ctrl, and Shift, held down when they say so.
    void PressKey(HWND target, WPARAM key, bool withControl = false, bool withShift = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = withControl ? 0x80 : 0;
        keys[VK_SHIFT] = withShift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        Pump();
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    TempFolder simulator;
    ScriptedEditorDesktop desktop; // no answers: a question asked is an error
    WorkingDirectoryGuard workingDirectory{SystemFileSystem()};
    std::optional<EditorWindow> window;
};
