// The handlers on a file system in memory: no disk, and the process's working directory is left
// alone.
#include "ui/switchwindow/form1.h"

#include <gtest/gtest.h>

#include "base/path.h"
#include "fakes.h"
#include "support/errorof.h"
#include "support/memoryfilesystem.h"
#include "support/namedrows.h"

namespace {

const std::wstring kProgram = L"C:\\Tools\\sceneryswitch\\sceneryswitch.exe";
const std::wstring kStartFolder = L"C:\\start";
const std::wstring kSimulator = L"C:\\FS9";
const std::wstring kOther = L"D:\\other";

// A folder as the simulator leaves it, with libraries and files the list must leave out.
void MakeSimulatorFolder(MemoryFileSystem& files, const std::wstring& folder) {
    files.AddFile(folder + L"\\scenery.cfg", kLiveConfiguration);
    files.AddFile(folder + L"\\north.CBI", kLibrary);
    files.AddFile(folder + L"\\Europe.cbi", kLibrary);
    files.AddFile(folder + L"\\alps.Cbi", kLibrary);
    files.AddFile(folder + L"\\notes.txt", "");
    files.AddFile(folder + L"\\old.cbi.bak", "");
    files.AddFile(folder + L"\\hidden.cbi", "", kAttributeHidden);
    files.AddFile(folder + L"\\system.cbi", "", kAttributeSystem);
    files.AddFolder(folder + L"\\folder.cbi");
    files.AddFolder(folder + L"\\SCENEDB");
}

const std::vector<std::wstring> kListed{L"alps.Cbi", L"Europe.cbi", L"north.CBI"};

class Form1Test : public testing::Test {
protected:
    // The form as the window creates it, before FormCreate.
    TForm1& Form() {
        if (!form_)
            form_.emplace(desktop, operations.Bind(), files);
        return *form_;
    }

    MemoryFileSystem files;
    ScriptedDesktop desktop;
    ScriptedOperations operations;

    void SetUp() override {
        files.AddFolder(FolderOfPath(kProgram));
        MakeSimulatorFolder(files, kSimulator);
        files.AddFile(kStartFolder + L"\\start.cbi", kLibrary);
        files.AddFile(kOther + L"\\other.cbi", kLibrary);
        ASSERT_EQ(files.SetWorkingDirectory(kStartFolder), 0u);
        operations.executablePath = kProgram;
        operations.locate = [] {
            return kSimulator;
        };
    }

private:
    std::optional<TForm1> form_;
};

TEST_F(Form1Test, ListStartsOnTheStartUpFolder) {
    EXPECT_EQ(Form().fileListBox1.Directory(), kStartFolder);
    EXPECT_EQ(Form().fileListBox1.Items(), std::vector<std::wstring>{L"start.cbi"});
    EXPECT_EQ(Form().directoryEdit1.text, L"DirectoryEdit1");
    EXPECT_EQ(Form().label1Caption, L"Label1");
    EXPECT_TRUE(Form().button1Enabled);
}

TEST_F(Form1Test, FormCreateOpensOnTheFoundFolder) {
    Form().FormCreate();
    EXPECT_EQ(Form().programFolder, FolderOfPath(kProgram));
    EXPECT_EQ(Form().simulatorFolder, kSimulator);
    EXPECT_EQ(Form().directoryEdit1.text, kSimulator);
    EXPECT_EQ(Form().directoryEdit1.initialDir, kSimulator);
    EXPECT_EQ(WorkingDirectory(files), kSimulator);
    EXPECT_EQ(Form().fileListBox1.Directory(), kSimulator);
    EXPECT_EQ(Form().fileListBox1.Items(), kListed);
    EXPECT_EQ(Form().fileListBox1.itemIndex, -1);
    EXPECT_EQ(desktop.processedMessages, 1);
}

TEST_F(Form1Test, FormCreateWithNoFolderFoundKeepsTheStartUpFolder) {
    operations.locate = [] {
        return std::wstring();
    };
    Form().FormCreate();
    EXPECT_EQ(Form().simulatorFolder, L"");
    EXPECT_EQ(Form().directoryEdit1.text, L"");
    EXPECT_EQ(WorkingDirectory(files), kStartFolder);
    EXPECT_EQ(Form().fileListBox1.Items(), std::vector<std::wstring>{L"start.cbi"});
}

TEST_F(Form1Test, FormCreateStopsAtADiscoveryError) {
    Form().simulatorFolder = L"before";
    operations.locate = []() -> std::wstring {
        throw Error("Invalid data type for 'EXE Path'");
    };
    try {
        Form().FormCreate();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'EXE Path'");
    }
    // What came before the error is done, nothing after it.
    EXPECT_EQ(Form().programFolder, FolderOfPath(kProgram));
    EXPECT_EQ(Form().simulatorFolder, L"before");
    EXPECT_EQ(Form().directoryEdit1.text, L"DirectoryEdit1");
    EXPECT_EQ(Form().fileListBox1.Directory(), kStartFolder);
    EXPECT_EQ(desktop.processedMessages, 0);
}

TEST_F(Form1Test, DialogOkMovesEverythingToTheChosenFolder) {
    Form().FormCreate();
    desktop.dialogAnswers = {kOther};
    Form().DirectoryEdit1ButtonClick();
    EXPECT_EQ(desktop.dialogStarts, std::vector<std::wstring>{kSimulator});
    EXPECT_EQ(Form().simulatorFolder, kOther);
    EXPECT_EQ(WorkingDirectory(files), kOther);
    EXPECT_EQ(Form().fileListBox1.Items(), std::vector<std::wstring>{L"other.cbi"});
    EXPECT_EQ(Form().directoryEdit1.text, kOther);
    EXPECT_EQ(Form().directoryEdit1.initialDir, kOther);
    EXPECT_EQ(desktop.processedMessages, 2);
}

// Where the dialog opens, and so what Cancel makes the simulator folder.
struct CancelCase {
    const char* name;
    const wchar_t* text;       // the field's text; "@" stands for the other folder
    const wchar_t* initialDir; // the field's initial folder; "@" as above
    const wchar_t* start;      // the dialog's start; "@" as above
};

class DialogCancel : public Form1Test, public testing::WithParamInterface<CancelCase> {
protected:
    std::wstring Resolve(const wchar_t* text) {
        return std::wstring(text) == L"@" ? kOther : std::wstring(text);
    }
};

TEST_P(DialogCancel, StillSetsTheFolderToTheDialogsStart) {
    Form().directoryEdit1.text = Resolve(GetParam().text);
    Form().directoryEdit1.initialDir = Resolve(GetParam().initialDir);
    const TDirectoryEdit fieldBefore = Form().directoryEdit1;
    desktop.dialogAnswers = {std::nullopt};
    Form().DirectoryEdit1ButtonClick();

    const std::wstring start = Resolve(GetParam().start);
    EXPECT_EQ(desktop.dialogStarts, std::vector<std::wstring>{start});
    EXPECT_EQ(Form().simulatorFolder, start);
    // "\" is the root of the working directory's drive.
    const std::wstring expectedFolder = start == L"\\" ? kStartFolder.substr(0, 3) : start;
    EXPECT_EQ(WorkingDirectory(files), expectedFolder);
    EXPECT_EQ(Form().fileListBox1.Directory(), expectedFolder);
    EXPECT_EQ(Form().directoryEdit1.text, fieldBefore.text);
    EXPECT_EQ(Form().directoryEdit1.initialDir, fieldBefore.initialDir);
}

INSTANTIATE_TEST_SUITE_P(, DialogCancel,
                         testing::Values(CancelCase{"AtTheText", L"@", L"", L"@"},
                                         CancelCase{"AtTheInitialFolder", L"", L"@", L"@"},
                                         CancelCase{"AtTheRootWhenBothEmpty", L"", L"", L"\\"},
                                         CancelCase{"AtTheRootForAMissingFolder",
                                                    L"Z:\\no\\such\\folder", L"@", L"\\"}),
                         RowName);

TEST_F(Form1Test, ChoosingTheShownFolderAgainDoesNotReRead) {
    Form().FormCreate();
    Form().fileListBox1.itemIndex = 1;
    const unsigned revision = Form().fileListBox1.Revision();
    files.AddFile(kSimulator + L"\\new.cbi", kLibrary);
    desktop.dialogAnswers = {kSimulator};
    Form().DirectoryEdit1ButtonClick();
    EXPECT_EQ(Form().fileListBox1.Items(), kListed);
    EXPECT_EQ(Form().fileListBox1.itemIndex, 1);
    EXPECT_EQ(Form().fileListBox1.Revision(), revision);
}

// A folder that cannot be listed, as a network folder may be: the working directory goes there
// and the listing fails.
class UnlistableFolder : public MemoryFileSystem {
public:
    SystemError ListFiles(const std::wstring& folder, std::vector<FileEntry>& found) override {
        return folder == kOther ? kErrorAccessDenied : MemoryFileSystem::ListFiles(folder, found);
    }
};

TEST_F(Form1Test, AFolderThatCannotBeShownIsAnErrorAndChangesNothing) {
    Form().FormCreate();
    Form().fileListBox1.itemIndex = 0;
    EXPECT_EQ(ErrorOf([&] { Form().fileListBox1.SetDirectory(kOther + L"\\gone"); }),
              "File not found");
    EXPECT_EQ(WorkingDirectory(files), kSimulator);
    EXPECT_EQ(Form().fileListBox1.Directory(), kSimulator);
    EXPECT_EQ(Form().fileListBox1.Items(), kListed);
    EXPECT_EQ(Form().fileListBox1.itemIndex, 0);

    // Empty text is no folder at all: nothing happens.
    Form().fileListBox1.SetDirectory(L"");
    EXPECT_EQ(Form().fileListBox1.Directory(), kSimulator);

    UnlistableFolder unlistable;
    unlistable.AddFolder(kSimulator);
    unlistable.AddFolder(kOther);
    ASSERT_EQ(unlistable.SetWorkingDirectory(kSimulator), 0u);
    TFileListBox list(unlistable);
    list.SetDirectory(kSimulator);
    EXPECT_EQ(ErrorOf([&] { list.SetDirectory(kOther); }), "File access denied");
    EXPECT_EQ(WorkingDirectory(unlistable), kSimulator);
    EXPECT_EQ(list.Directory(), kSimulator);
}

TEST_F(Form1Test, SelectedFileIsAFullPath) {
    Form().FormCreate();
    EXPECT_EQ(Form().fileListBox1.FileName(), L"");
    Form().fileListBox1.itemIndex = 1;
    EXPECT_EQ(Form().fileListBox1.FileName(), kSimulator + L"\\Europe.cbi");
}

// What Button1Click leaves for each outcome of the replacement.
struct ClickCase {
    const char* name;
    std::function<ReplaceOutcome()> replace;
    bool raises;
    const wchar_t* errorMessage; // the "Error" box, if any
    bool done;
};

class Button1Click : public Form1Test, public testing::WithParamInterface<ClickCase> {};

TEST_P(Button1Click, ShowsTheOutcome) {
    Form().FormCreate();
    Form().fileListBox1.itemIndex = 0;
    operations.replace = GetParam().replace;
    if (GetParam().raises)
        EXPECT_THROW(Form().Button1Click(), Error);
    else
        Form().Button1Click();

    const std::wstring path = kSimulator + L"\\alps.Cbi";
    EXPECT_EQ(operations.replaceCalls, (std::vector<ReplaceCall>{{kSimulator, path}}));
    EXPECT_EQ(desktop.errorMessages, GetParam().errorMessage
                                         ? std::vector<std::wstring>{GetParam().errorMessage}
                                         : std::vector<std::wstring>{});
    EXPECT_EQ(Form().label1Caption, GetParam().done ? kDoneText : path);
    EXPECT_EQ(Form().button1Enabled, !GetParam().done);
}

INSTANTIATE_TEST_SUITE_P(
    , Button1Click,
    testing::Values(
        ClickCase{"Replaced", [] { return ReplaceOutcome::Replaced; }, false, nullptr, true},
        ClickCase{"TargetMissing", [] { return ReplaceOutcome::TargetMissing; }, false,
                  L"Wrong FS Folder", false},
        ClickCase{"Raises", []() -> ReplaceOutcome { throw Error("File access denied"); }, true,
                  nullptr, false}),
    RowName);

TEST_F(Form1Test, Button1ClickWithNothingSelectedPassesAnEmptyPath) {
    operations.locate = [] {
        return std::wstring();
    };
    Form().FormCreate();
    Form().Button1Click();
    EXPECT_EQ(operations.replaceCalls, (std::vector<ReplaceCall>{{L"", L""}}));
    EXPECT_EQ(Form().label1Caption, kDoneText);
}

TEST_F(Form1Test, DoneSurvivesAnotherFolder) {
    Form().FormCreate();
    Form().Button1Click();
    desktop.dialogAnswers = {kOther, std::nullopt};
    Form().DirectoryEdit1ButtonClick();
    Form().DirectoryEdit1ButtonClick();
    EXPECT_FALSE(Form().button1Enabled);
    EXPECT_EQ(Form().label1Caption, kDoneText);
    EXPECT_EQ(Form().fileListBox1.Items(), std::vector<std::wstring>{L"other.cbi"});
}

TEST_F(Form1Test, FormCloseGoesBackToTheProgramFolder) {
    Form().FormCreate();
    ASSERT_EQ(WorkingDirectory(files), kSimulator);
    Form().FormClose();
    EXPECT_EQ(WorkingDirectory(files), FolderOfPath(kProgram));
}

// The handlers over the real replacement: what ends up in the files.
class Form1OnFiles : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        operations.replace = [this] {
            const ReplaceCall& call = operations.replaceCalls.back();
            return ReplaceSceneryConfiguration(files, call.folder, call.sourcePath);
        };
        Form().FormCreate();
    }
};

TEST_F(Form1OnFiles, GoInstallsTheSelectedLibrary) {
    Form().fileListBox1.itemIndex = 1;
    Form().Button1Click();
    EXPECT_EQ(files.Bytes(kSimulator + L"\\scenery.old"), kLiveConfiguration);
    EXPECT_EQ(files.Bytes(kSimulator + L"\\scenery.cfg"), kLibraryRenumbered);
    EXPECT_EQ(files.Bytes(kSimulator + L"\\Europe.cbi"), kLibrary);
    EXPECT_FALSE(Form().button1Enabled);
}

TEST_F(Form1OnFiles, GoWithNothingSelectedLeavesSceneryCfg) {
    EXPECT_THROW(Form().Button1Click(), Error);
    EXPECT_EQ(Form().label1Caption, L"");
    EXPECT_TRUE(Form().button1Enabled);
    EXPECT_EQ(files.Bytes(kSimulator + L"\\scenery.old"), kLiveConfiguration);
    EXPECT_EQ(files.Bytes(kSimulator + L"\\scenery.cfg"), kLiveConfiguration);
}

TEST_F(Form1OnFiles, GoInAFolderWithoutSceneryCfgTouchesNothing) {
    desktop.dialogAnswers = {kOther};
    Form().DirectoryEdit1ButtonClick();
    Form().fileListBox1.itemIndex = 0;
    Form().Button1Click();
    EXPECT_EQ(desktop.errorMessages, std::vector<std::wstring>{L"Wrong FS Folder"});
    EXPECT_EQ(files.Names(kOther), std::set<std::wstring>{L"other.cbi"});
    EXPECT_TRUE(Form().button1Enabled);
}

} // namespace
