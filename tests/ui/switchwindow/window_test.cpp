// Form1 as a real window, driven by window messages as a person's keys and clicks would drive it.
// Needs a display.
#include "ui/switchwindow/form1window.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <cstdlib>

#include "base/knownpaths.h"
#include "base/text.h"
#include "base/widetext.h"
#include "fakes.h"
#include "scenery/format/document.h"
#include "scenery/switching/install.h"
#include "support/cbthook.h"
#include "support/namedrows.h"
#include "support/tempfolder.h"
#include "support/workingdirectory.h"
#include "ui/switchwindow/applicationwindow.h"
#include "ui/switchwindow/runapplication.h"
#include "ui/switchwindow/systemdesktop.h"
#include "ui/switchwindow/texts.h"

namespace {

std::wstring Text(HWND window) {
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

BOOL CALLBACK CollectTaskbarWindow(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const bool hasButton = (exStyle & WS_EX_APPWINDOW) ||
                           (!GetWindow(window, GW_OWNER) && !(exStyle & WS_EX_TOOLWINDOW));
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && hasButton)
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// This process's windows that have a taskbar button: the visible top-level windows that are
// unowned and no tool windows, and those that ask for a button.
std::vector<HWND> TaskbarWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectTaskbarWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The system's message pump, with the person's answers to the dialog and the boxes scripted.
class WindowDesktop : public SystemDesktop {
public:
    ScriptedDesktop script;
    bool systemBoxes = false; // the system's message boxes instead of the script
    // The windows with a taskbar button at each application error box.
    std::vector<std::vector<HWND>> taskbarAtApplicationErrors;

    std::optional<std::wstring> SelectDirectory(const std::wstring& start) override {
        return script.SelectDirectory(start);
    }
    void ShowErrorMessage(const std::wstring& text) override {
        script.ShowErrorMessage(text);
        if (systemBoxes)
            SystemDesktop::ShowErrorMessage(text);
        else
            ProcessMessages();
    }
    void ShowApplicationError(const std::wstring& text) override {
        script.ShowApplicationError(text);
        taskbarAtApplicationErrors.push_back(TaskbarWindows());
        if (systemBoxes)
            SystemDesktop::ShowApplicationError(text);
    }
};

// A dialog as it was activated: a message box or the folder dialog.
struct SeenDialog {
    std::wstring caption;
    std::wstring okText; // the text of its OK button
    HWND owner;
    bool ownerEnabled;
};

// Watches this thread for dialogs (message boxes, the folder dialog), records each one as it is
// activated, types `typed` into its text field if it has one and presses its OK button, as a
// person would.
class DialogWatcher {
public:
    DialogWatcher() = default;
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    std::wstring typed;
    std::vector<SeenDialog> seen;

private:
    bool Activated(int code, WPARAM wParam) {
        if (code != HCBT_ACTIVATE)
            return false;
        const HWND dialog = reinterpret_cast<HWND>(wParam);
        wchar_t className[64] = L"";
        GetClassNameW(dialog, className, 64);
        if (std::wstring(className) == L"#32770" && !IsSeen(dialog)) {
            handled_.push_back(dialog);
            const HWND owner = GetWindow(dialog, GW_OWNER);
            seen.push_back({Text(dialog), Text(GetDlgItem(dialog, IDOK)), owner,
                            bool(IsWindowEnabled(owner))});
            if (const HWND field = FindWindowExW(dialog, nullptr, WC_EDITW, nullptr))
                SetWindowTextW(field, typed.c_str());
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        }
        return false;
    }
    bool IsSeen(HWND dialog) const {
        return std::find(handled_.begin(), handled_.end(), dialog) != handled_.end();
    }

    std::vector<HWND> handled_;
    CbtHook hook_{[this](int code, WPARAM wParam, LPARAM) {
        return Activated(code, wParam);
    }};
};

// Refuses the creation of every window of one class in this thread, as a system out of window
// resources would.
class WindowCreationRefusal {
public:
    explicit WindowCreationRefusal(std::wstring className) : className_(std::move(className)) {}

private:
    bool Refused(int code, WPARAM wParam) const {
        if (code != HCBT_CREATEWND)
            return false;
        wchar_t className[64] = L"";
        GetClassNameW(reinterpret_cast<HWND>(wParam), className, 64);
        return className_ == className;
    }

    std::wstring className_;
    CbtHook hook_{[this](int code, WPARAM wParam, LPARAM) {
        return Refused(code, wParam);
    }};
};

RECT ClientRect(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE TextSize(HWND control, const std::wstring& text) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

int Scale(int value, unsigned dpi) {
    return MulDiv(value, int(dpi), 96);
}

class Form1WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        WriteFileBytes(simulator / L"scenery.cfg", kLiveConfiguration);
        WriteFileBytes(simulator / L"b.cbi", kLibrary);
        WriteFileBytes(simulator / L"A.CBI", kLibrary);
        WriteFileBytes(other / L"other.cbi", kLibrary);
        operations.executablePath = ExecutablePath();
        operations.locate = [this] {
            return simulator.Path();
        };
        operations.replace = [this] {
            const ReplaceCall& call = operations.replaceCalls.back();
            return ReplaceSceneryConfiguration(SystemFileSystem(), call.folder, call.sourcePath);
        };
    }

    void Open(int showCommand = SW_SHOWNORMAL) {
        application.emplace(GetModuleHandleW(nullptr));
        window.emplace(GetModuleHandleW(nullptr), desktop, operations.Bind(), *application, false);
        desktop.SetOwner(window->Handle());
        window->Open(showCommand);
        Pump();
    }

    void Pump() { desktop.ProcessMessages(); }
    HWND Application() const { return application->Handle(); }
    HWND Form1() const { return window->Handle(); }
    HWND Control(int id) const { return GetDlgItem(Form1(), id); }
    HWND BrowseButton() const { return Control(kDirectoryEdit1ButtonId); }
    std::vector<std::wstring> ListItems() const {
        std::vector<std::wstring> items;
        const HWND list = Control(kFileListBox1Id);
        for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
            wchar_t item[MAX_PATH] = L"";
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
            items.emplace_back(item);
        }
        return items;
    }
    void Select(int index) {
        SendMessageW(Control(kFileListBox1Id), LB_SETCURSEL, WPARAM(index), 0);
    }
    void Click(HWND button) {
        SendMessageW(button, BM_CLICK, 0, 0);
        Pump();
    }

    TempFolder simulator{L"ui-window-fs9"};
    TempFolder other{L"ui-window-other"};
    WindowDesktop desktop;
    ScriptedOperations operations;
    WorkingDirectoryGuard workingDirectory{SystemFileSystem()};
    std::optional<ApplicationWindow> application;
    std::optional<Form1Window> window;
};

TEST_F(Form1WindowTest, OpensOnTheFoundFolder) {
    Open();
    wchar_t className[64];
    GetClassNameW(Form1(), className, 64);
    EXPECT_STREQ(className, L"TForm1");
    EXPECT_EQ(Text(Form1()), L"Form1");
    EXPECT_TRUE(IsWindowVisible(Form1()));
    EXPECT_EQ(Text(Control(kDirectoryEdit1Id)), simulator.Path());
    EXPECT_EQ(ListItems(), (std::vector<std::wstring>{L"A.CBI", L"b.cbi"}));
    EXPECT_EQ(SendMessageW(Control(kFileListBox1Id), LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(Text(Control(kButton1Id)), L"GO!!!");
    EXPECT_TRUE(IsWindowEnabled(Control(kButton1Id)));
    EXPECT_EQ(GetFocus(), Control(kButton1Id));
    EXPECT_EQ(Text(Control(kLabel1Id)), L"Label1");
    EXPECT_EQ(WorkingDirectory(SystemFileSystem()), simulator.Path());
}

TEST_F(Form1WindowTest, TabOrderIsButtonListField) {
    Open();
    const HWND button = Control(kButton1Id);
    const HWND list = GetNextDlgTabItem(Form1(), button, FALSE);
    EXPECT_EQ(list, Control(kFileListBox1Id));
    EXPECT_EQ(GetNextDlgTabItem(Form1(), list, FALSE), Control(kDirectoryEdit1Id));
    EXPECT_EQ(GetNextDlgTabItem(Form1(), Control(kDirectoryEdit1Id), FALSE), button);
}

// Every size and every control's rectangle is the design's, scaled from 96 dpi to the window's;
// also after a change of monitor to another DPI. The window's position is the design's unscaled.
TEST_F(Form1WindowTest, LayoutIsTheDesignAtTheWindowsDpi) {
    Open();
    UINT startUpDpi = 96;
    if (const auto getDpiForWindow = reinterpret_cast<UINT(WINAPI*)(HWND)>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"))))
        startUpDpi = getDpiForWindow(Form1());
    // The run at another DPI says which one it set up.
    if (const char* expected = std::getenv("EXPECTED_DPI")) {
        ASSERT_EQ(startUpDpi, unsigned(std::atoi(expected)));
    }
    const auto check = [this](unsigned dpi, bool atStartUp) {
        RECT outer;
        GetWindowRect(Form1(), &outer);
        if (atStartUp) {
            // The design position, in screen pixels at every DPI.
            EXPECT_EQ(outer.left, 294);
            EXPECT_EQ(outer.top, 230);
        }
        EXPECT_EQ(outer.right - outer.left, Scale(472, dpi));
        EXPECT_EQ(outer.bottom - outer.top, Scale(210, dpi));
        const struct {
            int id, left, top, width, height;
        } controls[] = {{kDirectoryEdit1Id, 40, 8, 369, 21},
                        {kFileListBox1Id, 40, 40, 241, 97},
                        {kButton1Id, 320, 32, 75, 25}};
        for (const auto& c : controls) {
            const RECT rect = ClientRect(Control(c.id));
            EXPECT_EQ(rect.left, Scale(c.left, dpi)) << c.id;
            EXPECT_EQ(rect.top, Scale(c.top, dpi)) << c.id;
            EXPECT_EQ(rect.right - rect.left, Scale(c.width, dpi)) << c.id;
            EXPECT_EQ(rect.bottom - rect.top, Scale(c.height, dpi)) << c.id;
        }
        EXPECT_EQ(SendMessageW(Control(kFileListBox1Id), LB_GETITEMHEIGHT, 0, 0), Scale(13, dpi));
        const RECT label = ClientRect(Control(kLabel1Id));
        EXPECT_EQ(label.left, Scale(72, dpi));
        EXPECT_EQ(label.top, Scale(152, dpi));
        EXPECT_EQ(label.right - label.left, TextSize(Control(kLabel1Id), L"Label1").cx);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(kLabel1Id), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -Scale(11, dpi));
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");

        // The browse button fills the field's inside at its right end, and nothing covers it.
        const HWND browse = BrowseButton();
        EXPECT_TRUE(IsWindowVisible(browse));
        RECT field;
        GetClientRect(Control(kDirectoryEdit1Id), &field);
        MapWindowPoints(Control(kDirectoryEdit1Id), Form1(), reinterpret_cast<POINT*>(&field), 2);
        const RECT button = ClientRect(browse);
        EXPECT_EQ(button.right, field.right);
        EXPECT_EQ(button.top, field.top);
        EXPECT_EQ(button.bottom, field.bottom);
        EXPECT_GT(button.left, (field.left + field.right) / 2);
        const POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        EXPECT_EQ(ChildWindowFromPointEx(Form1(), middle, CWP_SKIPINVISIBLE), browse);
    };
    {
        SCOPED_TRACE("at the start-up DPI");
        check(startUpDpi, true);
    }
    {
        SCOPED_TRACE("after a move to a 144 dpi monitor");
        RECT suggested{100, 100, 100 + Scale(472, 144), 100 + Scale(210, 144)};
        SendMessageW(Form1(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        check(144, false);
    }
}

TEST_F(Form1WindowTest, GoInstallsTheSelectedLibrary) {
    Open();
    Select(1);
    Click(Control(kButton1Id));
    EXPECT_EQ(Text(Control(kLabel1Id)), kDoneText);
    EXPECT_FALSE(IsWindowEnabled(Control(kButton1Id)));
    EXPECT_NE(GetFocus(), Control(kButton1Id));
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.old"), kLiveConfiguration);
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), kLibraryRenumbered);
    EXPECT_TRUE(desktop.script.errorMessages.empty());
    EXPECT_TRUE(desktop.script.applicationErrors.empty());

    // Done stays: another folder does not bring the button back.
    desktop.script.dialogAnswers = {other.Path()};
    Click(BrowseButton());
    EXPECT_EQ(ListItems(), std::vector<std::wstring>{L"other.cbi"});
    EXPECT_EQ(Text(Control(kDirectoryEdit1Id)), other.Path());
    EXPECT_FALSE(IsWindowEnabled(Control(kButton1Id)));
}

// Odd files through GO!!!, and through install and the document as the console program and the
// editor read them, on real files: one answer for the same bytes. A file whose areas would be
// installed hidden or garbled is refused before any file changes.
struct OddFile {
    const char* name;
    std::string bytes;
    std::string installed; // scenery.cfg afterwards, or empty for a refusal
    std::wstring refusal;
};

const std::string kTwoAreas = "[Area.001]\r\nTitle=Alpha\r\nLayer=1\r\n"
                              "[Area.002]\r\nTitle=Z\xfcrich\r\nLayer=2\r\n";

const OddFile kOddFiles[] = {
    {"Utf8WithItsMark",
     "\xef\xbb\xbf[Area.001]\r\nTitle=Alpha\r\nLayer=1\r\n[Area.002]\r\nTitle=Z\xc3\xbcrich\r\n"
     "Layer=2\r\n",
     kTwoAreas, L""},
    {"Utf8WithoutMark",
     "[Area.001]\r\nTitle=Alpha\r\nLayer=1\r\n[Area.002]\r\nTitle=Z\xc3\xbcrich\r\nLayer=2\r\n",
     kTwoAreas, L""},
    {"MixedLineEnds", "[Area.001]\r\nTitle=Alpha\r\nLayer=1\r[Area.002]\rTitle=B\r\n", "",
     L"odd.cbi has line ends of CR alone (old Mac text) in line 3, which FS9 reads as one long "
     L"line; save it with Windows line ends (CR LF)"},
    {"Nul", std::string("[Area.001]\r\nTitle=A\0\r\n", 22), "",
     L"odd.cbi is no text file: it holds NUL bytes."},
    {"CtrlZ", "[Area.001]\r\nTitle=A\r\n\x1a[Area.002]\r\nTitle=B\r\n", "",
     L"odd.cbi has an end-of-file mark (Ctrl-Z) in line 3, inside area 1: 1 area after it would "
     L"be lost; remove the mark in a text editor."},
    {"Utf16", std::string("\xff\xfe[\0A\0r\0e\0a\0", 12), "",
     L"odd.cbi is saved as Unicode (UTF-16); save it as ANSI text."},
    {"HeaderInLowerCase", "[area.7]\nTitle=Alpha\nlayer=7\n",
     "[Area.001]\r\nTitle=Alpha\r\nLayer=1\r\n", L""},
};

class OddFilesThroughGo : public Form1WindowTest, public testing::WithParamInterface<OddFile> {};

TEST_P(OddFilesThroughGo, GiveTheAnswerOfTheOtherReaders) {
    const OddFile& odd = GetParam();
    WriteFileBytes(simulator / L"odd.cbi", odd.bytes);
    Open();
    ASSERT_EQ(ListItems(), (std::vector<std::wstring>{L"A.CBI", L"b.cbi", L"odd.cbi"}));
    Select(2);
    Click(Control(kButton1Id));
    if (odd.refusal.empty()) {
        EXPECT_EQ(Text(Control(kLabel1Id)), kDoneText);
        EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), odd.installed);
        EXPECT_TRUE(desktop.script.applicationErrors.empty());
    } else {
        EXPECT_EQ(desktop.script.applicationErrors, std::vector<std::wstring>{odd.refusal});
        EXPECT_TRUE(IsWindowEnabled(Control(kButton1Id)));
        EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), kLiveConfiguration);
        EXPECT_FALSE(simulator.Names().contains(L"scenery.old")) << "no backup before a refusal";
    }

    // install, as the console program and the editor run it, in a copy of the folder as it was.
    TempFolder copy{L"ui-window-odd"};
    WriteFileBytes(copy / L"scenery.cfg", kLiveConfiguration);
    WriteFileBytes(copy / L"odd.cbi", odd.bytes);
    const std::string error = [&]() -> std::string {
        try {
            InstallSceneryLibrary(SystemFileSystem(), copy.Path(), copy / L"odd.cbi", true);
            LibraryDocument(ReadFileBytes(copy / L"odd.cbi"), L"odd.cbi");
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }();
    EXPECT_EQ(error.empty() ? ReadFileBytes(copy / L"scenery.cfg")
                            : ToUtf8(ErrorBoxText(FromUtf8(error))),
              odd.refusal.empty() ? odd.installed : ToUtf8(odd.refusal));
}

INSTANTIATE_TEST_SUITE_P(, OddFilesThroughGo, testing::ValuesIn(kOddFiles), RowName);

// The keys that press the focused button.
struct KeyCase {
    const char* name;
    WPARAM key;
};

class KeysOnButton1 : public Form1WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeysOnButton1, PressIt) {
    Open();
    Select(0);
    ASSERT_EQ(GetFocus(), Control(kButton1Id));
    PostMessageW(Control(kButton1Id), WM_KEYDOWN, GetParam().key, 1);
    PostMessageW(Control(kButton1Id), WM_KEYUP, GetParam().key, 0xC0000001);
    Pump();
    EXPECT_EQ(Text(Control(kLabel1Id)), kDoneText);
    EXPECT_EQ(operations.replaceCalls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, KeysOnButton1,
                         testing::Values(KeyCase{"Enter", VK_RETURN}, KeyCase{"Space", VK_SPACE}),
                         RowName);

TEST_F(Form1WindowTest, EnterElsewhereDoesNothing) {
    Open();
    Select(0);
    SetFocus(Control(kFileListBox1Id));
    PostMessageW(Control(kFileListBox1Id), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(Control(kFileListBox1Id), WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    EXPECT_TRUE(operations.replaceCalls.empty());
    EXPECT_TRUE(IsWindow(Form1()));
}

TEST_F(Form1WindowTest, WrongFolderIsReportedAndTheButtonStays) {
    Open();
    desktop.script.dialogAnswers = {other.Path()};
    Click(BrowseButton());
    Select(0);
    Click(Control(kButton1Id));
    EXPECT_EQ(desktop.script.errorMessages, std::vector<std::wstring>{L"Wrong FS Folder"});
    EXPECT_EQ(Text(Control(kLabel1Id)), other / L"other.cbi");
    EXPECT_TRUE(IsWindowEnabled(Control(kButton1Id)));
    EXPECT_EQ(other.Names(), std::set<std::wstring>{L"other.cbi"});
}

TEST_F(Form1WindowTest, AnEscapedErrorGoesToTheApplicationsBox) {
    Open();
    Click(Control(kButton1Id)); // nothing selected: the empty source cannot be opened
    ASSERT_EQ(desktop.script.applicationErrors.size(), 1u);
    const std::wstring& text = desktop.script.applicationErrors[0];
    EXPECT_EQ(text, ErrorBoxText(text)) << "the full stop rule";
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Text(Control(kLabel1Id)), L"");
    EXPECT_TRUE(IsWindowEnabled(Control(kButton1Id)));
    EXPECT_EQ(ReadFileBytes(simulator / L"scenery.cfg"), kLiveConfiguration);

    // The window goes on working.
    Select(0);
    Click(Control(kButton1Id));
    EXPECT_EQ(Text(Control(kLabel1Id)), kDoneText);
}

TEST_F(Form1WindowTest, ASingleAmpersandInTheLabelIsAnUnderline) {
    TempFolder ampersand{L"R&D"};
    WriteFileBytes(ampersand / L"lib.cbi", kLibrary);
    Open();
    desktop.script.dialogAnswers = {ampersand.Path()};
    Click(BrowseButton());
    Select(0);
    Click(Control(kButton1Id)); // no scenery.cfg there: the label keeps the path
    const std::wstring path = ampersand / L"lib.cbi";
    ASSERT_EQ(Text(Control(kLabel1Id)), path);
    std::wstring shown = path;
    shown.erase(shown.find(L'&'), 1);
    const RECT label = ClientRect(Control(kLabel1Id));
    EXPECT_EQ(label.right - label.left, TextSize(Control(kLabel1Id), shown).cx);
    // The width above is our own measuring; the label draws the underline only without this.
    EXPECT_FALSE(GetWindowLongPtrW(Control(kLabel1Id), GWL_STYLE) & SS_NOPREFIX);
}

TEST_F(Form1WindowTest, AltDownInTheFieldOpensTheDialog) {
    Open();
    const HWND field = Control(kDirectoryEdit1Id);
    SetWindowTextW(field, other.Path().c_str()); // typed by the person
    SetFocus(field);
    desktop.script.dialogAnswers = {std::nullopt};
    PostMessageW(field, WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
    Pump();
    EXPECT_EQ(desktop.script.dialogStarts, std::vector<std::wstring>{other.Path()});
    // Cancel still moves to the dialog's start, also for "GO!!!".
    EXPECT_EQ(ListItems(), std::vector<std::wstring>{L"other.cbi"});
    Select(0);
    Click(Control(kButton1Id));
    ASSERT_EQ(operations.replaceCalls.size(), 1u);
    EXPECT_EQ(operations.replaceCalls[0].folder, other.Path());
}

TEST_F(Form1WindowTest, ClosingGoesBackToTheProgramFolder) {
    Open();
    ASSERT_EQ(WorkingDirectory(SystemFileSystem()), simulator.Path());
    SendMessageW(Form1(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Form1()));
    EXPECT_EQ(WorkingDirectory(SystemFileSystem()), FolderOfPath(ExecutablePath()));
}

TEST_F(Form1WindowTest, AStartUpErrorIsShownAndTheWindowOpens) {
    operations.locate = []() -> std::wstring {
        throw Error("Invalid data type for 'EXE Path'");
    };
    Open();
    EXPECT_EQ(desktop.script.applicationErrors,
              std::vector<std::wstring>{L"Invalid data type for 'EXE Path'"});
    // Before Form1 shows, the box has the taskbar button already.
    EXPECT_EQ(desktop.taskbarAtApplicationErrors, std::vector<std::vector<HWND>>{{Application()}});
    EXPECT_TRUE(IsWindowVisible(Form1()));
    EXPECT_EQ(Text(Control(kDirectoryEdit1Id)), L"DirectoryEdit1");
    EXPECT_TRUE(IsWindowEnabled(Control(kButton1Id)));
}

TEST_F(Form1WindowTest, OnlyTheApplicationWindowHasATaskbarButton) {
    Open();
    EXPECT_EQ(TaskbarWindows(), std::vector<HWND>{Application()});
    // The application's title: this program's name, as "sceneryswitch" is sceneryswitch.exe's.
    EXPECT_EQ(Text(Application()), L"ui_window_test");
    EXPECT_EQ(GetWindow(Form1(), GW_OWNER), Application());
    EXPECT_EQ(Text(Form1()), L"Form1");
}

TEST_F(Form1WindowTest, MinimisingAndRestoringTakeForm1Along) {
    Open();
    SetFocus(Control(kFileListBox1Id));
    SendMessageW(Form1(), WM_SYSCOMMAND, SC_MINIMIZE, 0); // Form1's minimise button
    Pump();
    EXPECT_TRUE(IsIconic(Application()));
    EXPECT_FALSE(IsWindowVisible(Form1()));
    EXPECT_FALSE(IsIconic(Form1()));
    EXPECT_EQ(TaskbarWindows(), std::vector<HWND>{Application()});

    SendMessageW(Application(), WM_SYSCOMMAND, SC_RESTORE, 0); // the taskbar button
    Pump();
    EXPECT_FALSE(IsIconic(Application()));
    EXPECT_TRUE(IsWindowVisible(Form1()));
    EXPECT_EQ(GetActiveWindow(), Form1());
    EXPECT_EQ(GetFocus(), Control(kFileListBox1Id));

    SendMessageW(Application(), WM_SYSCOMMAND, SC_MINIMIZE, 0); // the taskbar button again
    Pump();
    EXPECT_TRUE(IsIconic(Application()));
    EXPECT_FALSE(IsWindowVisible(Form1()));
}

TEST_F(Form1WindowTest, StartedMinimisedForm1ComesWithTheRestore) {
    Open(SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(Application()));
    EXPECT_FALSE(IsWindowVisible(Form1()));
    SendMessageW(Application(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_TRUE(IsWindowVisible(Form1()));
    EXPECT_EQ(GetActiveWindow(), Form1());
    EXPECT_EQ(GetFocus(), Control(kButton1Id));
}

TEST_F(Form1WindowTest, ActivatingTheApplicationActivatesForm1OrTheBoxItWaitsOn) {
    Open();
    SetActiveWindow(Application()); // Alt+Tab or the taskbar button
    Pump();
    EXPECT_EQ(GetActiveWindow(), Form1());
    EXPECT_EQ(GetFocus(), Control(kButton1Id));

    // A modal box as the window tree shows it: owned by Form1, which is disabled meanwhile.
    const HWND box = CreateWindowExW(0, WC_STATICW, L"box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0,
                                     0, 100, 100, Form1(), nullptr, nullptr, nullptr);
    EnableWindow(Form1(), FALSE);
    SetActiveWindow(Application());
    Pump();
    EXPECT_EQ(GetActiveWindow(), box);
    EnableWindow(Form1(), TRUE);
    DestroyWindow(box);
}

TEST_F(Form1WindowTest, TheMessageBoxesAreModalToForm1) {
    desktop.systemBoxes = true;
    Open();
    DialogWatcher watcher;
    Click(Control(kButton1Id)); // nothing selected: an error for the application's box
    desktop.script.dialogAnswers = {other.Path()};
    Click(BrowseButton());
    Select(0);
    Click(Control(kButton1Id)); // no scenery.cfg there: "Wrong FS Folder"
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0].caption, L"ui_window_test");
    EXPECT_EQ(watcher.seen[1].caption, L"Error");
    for (const SeenDialog& box : watcher.seen) {
        EXPECT_EQ(box.owner, Form1()) << box.caption;
        EXPECT_FALSE(box.ownerEnabled) << box.caption;
    }
    EXPECT_TRUE(IsWindowEnabled(Form1()));
}

TEST_F(Form1WindowTest, TheFolderDialogShowsBackslashAsTheWorkingDirectory) {
    Open();
    ASSERT_EQ(SystemFileSystem().SetWorkingDirectory(other.Path()), 0u);

    DialogWatcher watcher;
    watcher.typed = L"."; // the folder the dialog shows
    const std::optional<std::wstring> chosen = desktop.SystemDesktop::SelectDirectory(L"\\");
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].caption, L"Select Directory");
    EXPECT_EQ(watcher.seen[0].okText, L"OK");
    EXPECT_EQ(watcher.seen[0].owner, Form1());
    // The dialog's folder and the "." typed there.
    ASSERT_TRUE(chosen.has_value());
    wchar_t folder[MAX_PATH] = L"";
    GetFullPathNameW(chosen->c_str(), MAX_PATH, folder, nullptr);
    EXPECT_EQ(folder, other.Path());
}

// The windows whose creation fails at the program's start.
struct RefusedWindowCase {
    const char* name;
    const wchar_t* className;
};

class StartWithoutWindow : public Form1WindowTest,
                           public testing::WithParamInterface<RefusedWindowCase> {};

TEST_P(StartWithoutWindow, IsShownAndEndsTheProgram) {
    // Should the window open after all, FormCreate ends the message loop at once.
    operations.locate = [] {
        PostQuitMessage(0);
        return std::wstring();
    };
    WindowCreationRefusal refusal(GetParam().className);
    EXPECT_EQ(RunApplication(GetModuleHandleW(nullptr), SW_SHOWNORMAL, desktop, operations.Bind()),
              kStartFailedExitCode);
    EXPECT_EQ(desktop.script.applicationErrors,
              std::vector<std::wstring>{L"Cannot create the window."});
}

INSTANTIATE_TEST_SUITE_P(, StartWithoutWindow,
                         testing::Values(RefusedWindowCase{"ApplicationWindow", L"TApplication"},
                                         RefusedWindowCase{"Form1", L"TForm1"}),
                         RowName);

// Form1's list first reads the folder the program started in, before any handler runs.
TEST_F(Form1WindowTest, AStartUpFolderThatIsGoneEndsTheProgram) {
    TempFolder parent{L"ui-window-gone"};
    const std::wstring start = parent / L"start";
    const std::wstring moved = parent.Path() + L"-moved";
    ASSERT_TRUE(CreateDirectoryW(start.c_str(), nullptr));
    ASSERT_EQ(SystemFileSystem().SetWorkingDirectory(start), 0u);
    // Gone from under the working directory, as a network drive that has been disconnected.
    if (!MoveFileW(parent.Path().c_str(), moved.c_str()))
        GTEST_SKIP() << "the system keeps the working directory's folders in place";
    operations.locate = [] {
        PostQuitMessage(0);
        return std::wstring();
    };
    const int exitCode =
        RunApplication(GetModuleHandleW(nullptr), SW_SHOWNORMAL, desktop, operations.Bind());
    SystemFileSystem().SetWorkingDirectory(FolderOfPath(ExecutablePath()));
    MoveFileW(moved.c_str(), parent.Path().c_str());
    EXPECT_EQ(exitCode, kStartFailedExitCode);
    EXPECT_EQ(desktop.script.applicationErrors, std::vector<std::wstring>{L"Invalid filename."});
}

// The program's manifest, which this test program embeds as well.
std::string EmbeddedManifest() {
    const HRSRC resource = FindResourceW(nullptr, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    if (!resource)
        return {};
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    std::string text(bytes, SizeofResource(nullptr, resource));
    // Without its comments: only the elements count.
    for (size_t start; (start = text.find("<!--")) != std::string::npos;)
        text.erase(start, text.find("-->", start) + 3 - start);
    return text;
}

TEST(Manifest, AsksForNoExecutionLevel) {
    const std::string manifest = EmbeddedManifest();
    ASSERT_NE(manifest.find("<assembly"), std::string::npos);
    // Any execution level turns off the file virtualisation that FS9 runs under.
    EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
    EXPECT_EQ(manifest.find("trustInfo"), std::string::npos);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("<dpiAwareness"), std::string::npos);
}

} // namespace
