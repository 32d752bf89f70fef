// The editor keeps what the player typed and speaks a window's words: a library changed, deleted
// or read-only on disk, a folder changed outside, a waiting NewScenery.cfg, the guard on
// restore, more active areas than FS9 loads, and a folder that does not exist.
#include "ui/editor/editorstate.h"

#include <gtest/gtest.h>

#include <optional>

#include "editorfakes.h"
#include "support/memoryfilesystem.h"

namespace {

const std::wstring kFolder = L"C:\\FS9";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
const std::wstring kEurope = kFolder + L"\\Europe.cbi";
const std::wstring kAmerica = kFolder + L"\\America.cbi";
constexpr std::size_t kEuropeIndex = 2; // scenery.cfg, America.cbi, Europe.cbi

const std::string kHead = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";

std::string Area(int number, const std::string& title, bool active = true, bool required = false) {
    const std::string digits = std::to_string(number);
    return "[Area." + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits +
           "]\r\nTitle=" + title + "\r\nLocal=Addon Scenery\\" + title + "\r\nLayer=" + digits +
           "\r\nActive=" + (active ? "TRUE" : "FALSE") + "\r\n" +
           (required ? "Required=TRUE\r\n" : "") + "\r\n";
}

std::string Library(std::initializer_list<std::string> areas) {
    std::string text = kHead;
    for (const std::string& area : areas)
        text += area;
    return text;
}

const std::string kEuropeText = Library({Area(1, "World"), Area(2, "Alps"), Area(3, "Paris")});
const std::string kAmericaText = Library({Area(1, "World"), Area(2, "Chicago")});

// Words of the console program that a window must not say.
void ExpectNoConsoleWords(const std::vector<std::wstring>& texts) {
    for (const std::wstring& text : texts)
        for (const wchar_t* words :
             {L"--force", L"save NAME", L"add LIBRARY", L"the simulator or the editor"})
            EXPECT_EQ(text.find(words), std::wstring::npos) << testing::PrintToString(text);
}

class EditorQuestionsTest : public testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* area : {L"World", L"Alps", L"Paris", L"Chicago", L"Rome"})
            files.AddFolder(kFolder + L"\\Addon Scenery\\" + area + L"\\scenery");
        files.AddFile(kConfig, kEuropeText);
        files.AddFile(kEurope, kEuropeText);
        files.AddFile(kAmerica, kAmericaText);
        operations.locateSimulatorFolder = [] {
            return kFolder;
        };
    }
    void TearDown() override {
        ExpectNoConsoleWords(desktop.errors);
        ExpectNoConsoleWords(desktop.questions);
        EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
    }

    EditorState& OpenOnEurope() {
        editor.emplace(desktop, operations, files);
        editor->Open(L"");
        editor->SelectFile(kEuropeIndex);
        return *editor;
    }
    std::vector<std::wstring> Titles() const {
        std::vector<std::wstring> titles;
        for (std::size_t row = 0; row < editor->RowCount(); ++row)
            titles.push_back(editor->Row(row).title);
        return titles;
    }
    std::vector<std::wstring> Labels() const {
        std::vector<std::wstring> labels;
        for (const EditorFile& file : editor->Files())
            labels.push_back(file.Label());
        return labels;
    }
    std::wstring SelectedName() const {
        return editor->SelectedFile() ? editor->Files()[*editor->SelectedFile()].name : L"";
    }

    MemoryFileSystem files;
    ScriptedEditorDesktop desktop;
    EditorOperations operations = FileEditorOperations(files);
    std::optional<EditorState> editor;
};

// --- Nothing the player typed is lost.

TEST_F(EditorQuestionsTest, ALibraryDeletedOutsideStaysShownAndSaveWritesItBack) {
    OpenOnEurope().Remove({0}); // Paris
    files.Remove(kEurope);
    editor->Refresh();
    EXPECT_EQ(SelectedName(), L"Europe.cbi");
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Alps", L"World"}));
    EXPECT_EQ(Labels().back(), L"Europe.cbi (not on disk)");
    desktop.confirmAnswers = {true};
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(files.Bytes(kEurope), Library({Area(1, "World"), Area(2, "Alps")}));
    EXPECT_EQ(desktop.questions,
              std::vector<std::wstring>{
                  L"Europe.cbi is no longer in C:\\FS9: another program deleted or renamed it. "
                  L"Save writes your library there again as Europe.cbi."});
    EXPECT_EQ(Labels(),
              (std::vector<std::wstring>{L"scenery.cfg (live)", L"America.cbi", L"Europe.cbi"}));
}

TEST_F(EditorQuestionsTest, SaveAsWritesTheEditedLibraryAsANewOneAndLeavesTheOldAsItWas) {
    OpenOnEurope().Remove({0});
    desktop.libraryNames = {L"Europe light"};
    editor->SaveAs({});
    EXPECT_EQ(files.Bytes(kFolder + L"\\Europe light.cbi"),
              Library({Area(1, "World"), Area(2, "Alps")}));
    EXPECT_EQ(files.Bytes(kEurope), kEuropeText);
    EXPECT_EQ(SelectedName(), L"Europe light.cbi");
    EXPECT_FALSE(editor->Modified());
}

TEST_F(EditorQuestionsTest, AReadOnlyLibraryOffersSaveAs) {
    files.SetAttributes(kEurope, kAttributeReadOnly);
    OpenOnEurope().Remove({0});
    desktop.confirmAnswers = {true};
    desktop.libraryNames = {L"Europe mine"};
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(files.Bytes(kEurope), kEuropeText);
    EXPECT_EQ(files.Bytes(kFolder + L"\\Europe mine.cbi"),
              Library({Area(1, "World"), Area(2, "Alps")}));
    EXPECT_EQ(desktop.questions,
              std::vector<std::wstring>{L"Europe.cbi is read-only, so Save cannot change it. "
                                        L"Save your library under another name?"});
}

// --- Views stay current; a library changed outside with unsaved edits is asked about at once.

struct ChangedCase {
    const char* name;
    ChangedOnDiskAnswer answer;
    std::deque<std::optional<std::wstring>> names;
    std::vector<std::wstring> titles;
    bool modified;
    std::string europeAfterSave; // empty: Save is not tried
};

const std::string kTheirs =
    Library({Area(1, "World"), Area(2, "Alps"), Area(3, "Paris"), Area(4, "Madrid")});
const std::string kMine = Library({Area(1, "World"), Area(2, "Alps")});

const ChangedCase kChangedCases[] = {
    {"ReadAgain",
     ChangedOnDiskAnswer::ReadAgain,
     {},
     {L"Madrid", L"Paris", L"Alps", L"World"},
     false,
     ""},
    {"KeepMyChangesThenSaveWritesThemOverTheirs",
     ChangedOnDiskAnswer::Keep,
     {},
     {L"Alps", L"World"},
     true,
     kMine},
    {"SaveAs", ChangedOnDiskAnswer::SaveAs, {L"Europe mine"}, {L"Alps", L"World"}, false, ""},
};

class ChangedOutside : public EditorQuestionsTest,
                       public testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedOutside, AsksAtOnceAndDoesWhatThePlayerChose) {
    OpenOnEurope().Remove({0});
    files.AddFile(kEurope, kTheirs);
    desktop.changedAnswers = {GetParam().answer};
    desktop.libraryNames = GetParam().names;
    editor->Refresh();
    EXPECT_EQ(desktop.questions,
              std::vector<std::wstring>{
                  L"Europe.cbi changed on disk, and your changes to it are not saved yet. Read "
                  L"it again and lose your changes, save them as a new library, or keep them "
                  L"(Save then writes them over the change)?"});
    EXPECT_EQ(Titles(), GetParam().titles);
    EXPECT_EQ(editor->Modified(), GetParam().modified);
    if (!GetParam().europeAfterSave.empty()) {
        EXPECT_TRUE(editor->Save());
        EXPECT_EQ(files.Bytes(kEurope), GetParam().europeAfterSave);
        EXPECT_EQ(desktop.questions.size(), 1u) << "Save asks nothing more";
    } else {
        EXPECT_EQ(files.Bytes(kEurope), kTheirs);
    }
    if (GetParam().answer == ChangedOnDiskAnswer::SaveAs) {
        EXPECT_EQ(files.Bytes(kFolder + L"\\Europe mine.cbi"), kMine);
        EXPECT_EQ(SelectedName(), L"Europe mine.cbi");
    }
}

INSTANTIATE_TEST_SUITE_P(, ChangedOutside, testing::ValuesIn(kChangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorQuestionsTest, RefreshShowsTheFolderAndTheShownFileAsTheyAreNow) {
    OpenOnEurope();
    files.AddFile(kFolder + L"\\NewScenery.cfg", kAmericaText);
    files.AddFile(kEurope, kTheirs);
    editor->Refresh();
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"scenery.cfg (live)", L"America.cbi",
                                                   L"Europe.cbi", L"NewScenery.cfg (waiting)"}));
    EXPECT_NE(editor->Status().find(L"NewScenery.cfg waits"), std::wstring::npos);
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Madrid", L"Paris", L"Alps", L"World"}));
    files.Remove(kFolder + L"\\NewScenery.cfg");
    editor->Refresh();
    EXPECT_EQ(Labels().size(), 3u);
    EXPECT_EQ(editor->Status().find(L"NewScenery.cfg"), std::wstring::npos);
    EXPECT_EQ(desktop.questions, std::vector<std::wstring>{});
}

// --- A window's words.

TEST_F(EditorQuestionsTest, AWaitingNewSceneryCfgIsExplainedWithSwitchAnywayOrCancel) {
    files.AddFile(kFolder + L"\\NewScenery.cfg", kAmericaText);
    OpenOnEurope();
    editor->SelectFile(1); // America.cbi
    desktop.switchAnswers = {false, true};
    editor->Install();
    EXPECT_EQ(files.Bytes(kConfig), kEuropeText) << "Cancel changes nothing";
    editor->Install();
    EXPECT_EQ(files.Bytes(kConfig), kAmericaText);
    ASSERT_EQ(desktop.questions.size(), 2u);
    EXPECT_EQ(desktop.questions[0],
              L"NewScenery.cfg stands beside scenery.cfg: FS9 is reported to put it in place at "
              L"its next start, which would undo this switch.\n\nStart FS9 once and close it, "
              L"then switch; or remove NewScenery.cfg to drop those Scenery Library changes.");
}

struct RestoreCase {
    const char* name;
    GuardAnswer answer;
    std::deque<std::optional<std::wstring>> names;
    bool restored;
};

const RestoreCase kRestoreCases[] = {
    {"SaveSceneryCfgAsANewLibrary", GuardAnswer::SaveAsNewLibrary, {L"Rome trip"}, true},
    {"RestoreAnyway", GuardAnswer::InstallAnyway, {}, true},
    {"Cancel", GuardAnswer::Cancel, {}, false},
};

class RestoreGuard : public EditorQuestionsTest, public testing::WithParamInterface<RestoreCase> {};

// The history keeps America as it was installed; scenery.cfg has since had an installer's area.
TEST_P(RestoreGuard, AsksAsInstallDoesAndDoesWhatThePlayerChose) {
    const std::string withRome = kEuropeText + Area(9, "Rome");
    files.AddFile(kConfig, kAmericaText);
    operations = FileEditorOperations(files, [] { return std::uint64_t(0); });
    operations.locateSimulatorFolder = [] {
        return kFolder;
    };
    OpenOnEurope().Install(); // America's scenery.cfg goes to the history, Europe's comes
    files.AddFile(kConfig, withRome);
    desktop.historyPicks = {0};
    desktop.guardAnswers = {GetParam().answer};
    desktop.libraryNames = GetParam().names;
    editor->Refresh();
    editor->ShowHistory();
    EXPECT_EQ(desktop.guardFor, GuardFor::Restore);
    EXPECT_EQ(desktop.guardAreas, std::vector<std::wstring>{L"\"Rome\" (Addon Scenery\\Rome)"});
    EXPECT_EQ(files.Bytes(kConfig), GetParam().restored ? kAmericaText : withRome);
}

INSTANTIATE_TEST_SUITE_P(, RestoreGuard, testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorQuestionsTest, InstallPastFs9sActiveAreasAsksFirstNamingWhatFs9MayLeaveOut) {
    std::string text = kHead;
    for (int number = 1; number <= 333; ++number)
        text += Area(number, "Area " + std::to_string(number), true, number <= 2);
    text += Area(334, "Off", false);
    files.AddFile(kFolder + L"\\Big.cbi", text);
    editor.emplace(desktop, operations, files);
    editor->Open(L"");
    editor->SelectFile(2); // scenery.cfg, America.cbi, Big.cbi
    desktop.activeAnswers = {false, true};
    editor->Install();
    EXPECT_EQ(files.Bytes(kConfig), kEuropeText);
    EXPECT_EQ(desktop.questions.back(),
              L"Big.cbi has 333 active areas, more than the 331 FS9 is reported to load. FS9 then "
              L"ignores their order and loads for certain only the areas marked Required=TRUE: "
              L"it may leave out any of these 331.");
    ASSERT_EQ(desktop.activeAreas.size(), 331u);
    EXPECT_EQ(desktop.activeAreas.front(), L"\"Area 333\" (Addon Scenery\\Area 333)");
    EXPECT_EQ(desktop.activeAreas.back(), L"\"Area 3\" (Addon Scenery\\Area 3)");
    editor->Install();
    EXPECT_NE(files.Bytes(kConfig).find("Area 333"), std::string::npos);
}

TEST_F(EditorQuestionsTest, AFolderThatDoesNotExistIsNamedSo) {
    OpenOnEurope().ChangeFolder(L"C:\\FS9x");
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{L"The folder C:\\FS9x does not exist."});
    EXPECT_EQ(editor->Folder(), kFolder) << "the shown folder stays";
    desktop.errors.clear();
    editor.emplace(desktop, operations, files);
    editor->Open(L"C:\\FS9x");
    EXPECT_EQ(editor->Folder(), L"C:\\FS9x") << "what was given stays in the field";
    EXPECT_EQ(editor->Status(), L"The folder C:\\FS9x does not exist");
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{L"The folder C:\\FS9x does not exist."});
    desktop.errors.clear();
}

} // namespace
