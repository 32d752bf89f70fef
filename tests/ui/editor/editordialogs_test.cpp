// The editor's own questions as real dialogs, answered as a player answers them: the text and
// the areas they show, and what each button means to the caller. Needs a display.
#include "ui/editor/systemeditordesktop.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ui/editor/dialogids.h"

namespace {

// What a dialog showed, read before it was answered.
struct Shown {
    std::wstring message;
    std::vector<std::wstring> areas;
};

BOOL CALLBACK KeepIfOpenDialog(HWND window, LPARAM result) {
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

HWND OpenDialogOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), KeepIfOpenDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers the next dialog this thread shows, from inside its modal loop: reads what it shows,
// then lets `answer` press a key or a button on it.
class Answerer {
public:
    explicit Answerer(std::function<void(HWND)> answer) : answer_(std::move(answer)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 50, Tick);
    }
    ~Answerer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }

    Shown shown;
    bool answered = false;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Answerer* self = current_;
        const HWND dialog = OpenDialogOfThisThread();
        if (!self || self->answered || !dialog)
            return;
        self->answered = true;
        wchar_t text[1024] = L"";
        GetDlgItemTextW(dialog, IDC_MESSAGE, text, 1024);
        self->shown.message = text;
        const HWND list = GetDlgItem(dialog, IDC_LIST);
        const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring area(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)), L'\0');
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(area.data()));
            self->shown.areas.push_back(area);
        }
        self->answer_(dialog);
    }

    std::function<void(HWND)> answer_;
    UINT_PTR timer_ = 0;
    static inline Answerer* current_ = nullptr;
};

// A click on the button `id`.
std::function<void(HWND)> Click(int id) {
    return [id](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    };
}

// Escape, on the control that has the focus.
void PressEscape(HWND dialog) {
    const HWND focus = GetFocus() ? GetFocus() : dialog;
    PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

class EditorDialogsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void SetUp() override {
        owner = CreateWindowExW(0, WC_STATICW, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                600, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(owner);
        desktop.SetOwner(owner);
    }
    void TearDown() override { DestroyWindow(owner); }

    HWND owner = nullptr;
    SystemEditorDesktop desktop;
};

TEST_F(EditorDialogsTest, TheUnsavedEditsQuestionShowsItsTextAndMeansItsButtons) {
    const std::wstring question = L"Europe.cbi has unsaved edits. Save them?";
    const struct {
        const char* how;
        std::function<void(HWND)> answer;
        UnsavedEditsAnswer expected;
    } cases[] = {
        {"Save", Click(IDYES), UnsavedEditsAnswer::Save},
        {"Don't Save", Click(IDNO), UnsavedEditsAnswer::DontSave},
        {"Cancel", Click(IDCANCEL), UnsavedEditsAnswer::Cancel},
        {"Escape", PressEscape, UnsavedEditsAnswer::Cancel},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        Answerer answerer(each.answer);
        // A temporary, as the editor's state passes it: the dialog must not outlive it.
        const UnsavedEditsAnswer answer = desktop.AskUnsavedEdits(std::wstring(question));
        ASSERT_TRUE(answerer.answered);
        EXPECT_EQ(answerer.shown.message, question);
        EXPECT_EQ(answer, each.expected);
    }
}

TEST_F(EditorDialogsTest, TheGuardListsTheAreasAndMeansItsFourButtons) {
    const std::wstring text = L"scenery.cfg holds 2 areas that no library holds.";
    const std::vector<std::wstring> areas{L"LSZH Z\u00fcrich (Addon Scenery\\LSZH)",
                                          L"Channel Islands Mesh (Addon Scenery\\ChannelMesh)"};
    const struct {
        const char* how;
        int button;
        GuardAnswer expected;
    } cases[] = {
        {"add them", IDC_ADD_TO_LIBRARY, GuardAnswer::AddToLibrary},
        {"save as a new library", IDC_SAVE_AS_NEW_LIBRARY, GuardAnswer::SaveAsNewLibrary},
        {"install anyway", IDC_INSTALL_ANYWAY, GuardAnswer::InstallAnyway},
        {"cancel", IDCANCEL, GuardAnswer::Cancel},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        Answerer answerer(Click(each.button));
        const GuardAnswer answer = desktop.AskGuard(
            std::wstring(text), std::vector<std::wstring>(areas), GuardFor::Install);
        ASSERT_TRUE(answerer.answered);
        EXPECT_EQ(answerer.shown.message, text);
        EXPECT_EQ(answerer.shown.areas, areas);
        EXPECT_EQ(answer, each.expected);
    }
}

// Before a restore the guard offers no library to add the areas to, and says Restore.
TEST_F(EditorDialogsTest, TheGuardBeforeARestoreOffersSavingOrRestoringAnyway) {
    bool addShown = true;
    std::wstring anyway;
    Answerer answerer([&](HWND dialog) {
        addShown = IsWindowVisible(GetDlgItem(dialog, IDC_ADD_TO_LIBRARY));
        wchar_t text[128] = L"";
        GetDlgItemTextW(dialog, IDC_INSTALL_ANYWAY, text, 128);
        anyway = text;
        Click(IDC_INSTALL_ANYWAY)(dialog);
    });
    EXPECT_EQ(desktop.AskGuard(L"scenery.cfg holds 1 area that no library holds.",
                               {L"\"Rome\" (Addon Scenery\\Rome)"}, GuardFor::Restore),
              GuardAnswer::InstallAnyway);
    EXPECT_FALSE(addShown);
    EXPECT_EQ(anyway, L"&Restore anyway (the areas are kept in the history)");
}

// The questions before a switch and about a file changed on disk: their text, their list, and
// what each button means; Escape is always the answer that changes nothing.
TEST_F(EditorDialogsTest, TheQuestionsMeanTheirButtons) {
    const std::wstring text = L"NewScenery.cfg stands beside scenery.cfg.";
    const std::vector<std::wstring> areas{L"\"LIRF Rome\" (Addon Scenery\\LIRF)"};
    const struct {
        const char* how;
        std::function<void(HWND)> answer;
        std::function<int(SystemEditorDesktop&)> ask; // the answer, as a number
        int expected;
        bool listsAreas;
    } cases[] = {
        {"switch anyway", Click(IDC_SWITCH_ANYWAY),
         [&](SystemEditorDesktop& d) { return int(d.AskSwitchAnyway(text)); }, 1, false},
        {"do not switch", PressEscape,
         [&](SystemEditorDesktop& d) { return int(d.AskSwitchAnyway(text)); }, 0, false},
        {"install past FS9's active areas", Click(IDC_INSTALL_ANYWAY),
         [&](SystemEditorDesktop& d) { return int(d.AskTooManyActive(text, areas)); }, 1, true},
        {"do not install", PressEscape,
         [&](SystemEditorDesktop& d) { return int(d.AskTooManyActive(text, areas)); }, 0, true},
        {"read it again", Click(IDC_READ_AGAIN),
         [&](SystemEditorDesktop& d) { return int(d.AskChangedOnDisk(text)); },
         int(ChangedOnDiskAnswer::ReadAgain), false},
        {"save as", Click(IDC_SAVE_AS),
         [&](SystemEditorDesktop& d) { return int(d.AskChangedOnDisk(text)); },
         int(ChangedOnDiskAnswer::SaveAs), false},
        {"keep my changes", PressEscape,
         [&](SystemEditorDesktop& d) { return int(d.AskChangedOnDisk(text)); },
         int(ChangedOnDiskAnswer::Keep), false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        Answerer answerer(each.answer);
        EXPECT_EQ(each.ask(desktop), each.expected);
        ASSERT_TRUE(answerer.answered);
        EXPECT_EQ(answerer.shown.message, text);
        EXPECT_EQ(answerer.shown.areas, each.listsAreas ? areas : std::vector<std::wstring>{});
    }
}

// Add... opens in its list of areas, and Tab goes on from there to the source.
TEST_F(EditorDialogsTest, TheAddPickersTabOrderStartsInItsList) {
    AreaPickerRequest request;
    request.library = L"Europe.cbi";
    request.sources = {L"scenery.cfg"};
    request.list = [](std::size_t) {
        return PickerList{{{L"Rome", L"Addon Scenery\\Rome", true}}, L""};
    };
    // The controls' identifiers, read while the dialog is open.
    int focused = 0, first = 0, second = 0;
    Answerer answerer([&](HWND dialog) {
        focused = GetDlgCtrlID(GetFocus());
        // The first control in the tab order: the one after the last.
        HWND last = nullptr;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP)
                last = child;
        const HWND firstControl = GetNextDlgTabItem(dialog, last, FALSE);
        first = GetDlgCtrlID(firstControl);
        second = GetDlgCtrlID(GetNextDlgTabItem(dialog, firstControl, FALSE));
        PressEscape(dialog);
    });
    EXPECT_EQ(desktop.PickAreas(request), std::nullopt);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ((std::tuple{focused, first, second}), (std::tuple{IDC_LIST, IDC_LIST, IDC_SOURCE}));
}

} // namespace
