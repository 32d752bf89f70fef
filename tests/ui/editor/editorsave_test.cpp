// The editor's writes of a library, failing at each call to the file system in turn: each leaves
// the library its old bytes or its complete new ones, keeps the old ones in the history before
// they go, and tells the player a save went through exactly when it did.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "base/error.h"
#include "editorfakes.h"
#include "scenery/switching/history.h"
#include "support/faultyfilesystem.h"
#include "support/memoryfilesystem.h"
#include "support/namedrows.h"
#include "ui/editor/editorstate.h"

namespace {

// The simulator folder that locateSimulatorFolder returns, so Open(L"") lands here; every path
// below hangs from it.
const std::wstring kFolder = L"C:\\FS9";
// Kept reads only this folder, and the name checks below erase its name from both sides, because a
// save may create it.
const std::wstring kHistory = kFolder + L"\\" + std::wstring(kHistoryFolderName);
const std::wstring kEurope = kFolder + L"\\Europe.cbi";
const std::wstring kAmerica = kFolder + L"\\America.cbi";
constexpr std::size_t kEuropeIndex = 2; // scenery.cfg, America.cbi, Europe.cbi
// The code FailCall hands to the one file-system call each run makes fail.
constexpr SystemError kDiskFull = 112;

const std::string kHead = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";

// Numbers here run from 1 to 3, so "00" plus one digit gives three digits: Area(2, "Alps") opens
// "[Area.002]" and writes Layer=2.
std::string Area(int number, const std::string& title) {
    const std::string digits = std::to_string(number);
    return "[Area.00" + digits + "]\r\nTitle=" + title + "\r\nLocal=Addon Scenery\\" + title +
           "\r\nLayer=" + digits + "\r\nActive=TRUE\r\n\r\n";
}

// Paris is last in the file, so it is row 0, the top row, which SaveRun removes.
const std::string kEuropeText = kHead + Area(1, "World") + Area(2, "Alps") + Area(3, "Paris");
const std::string kAmericaText = kHead + Area(1, "World") + Area(2, "Chicago");
// Europe with Paris removed, as every way below writes it.
const std::string kSaved = kHead + Area(1, "World") + Area(2, "Alps");

// One way of writing a library, with what a save that went through leaves; RowName names each
// instance by `name`.
struct SaveWay {
    const char* name;
    std::wstring target;    // the library written
    std::string old;        // its bytes before; empty where it is gone
    std::wstring saidSaved; // the start of the notice of a save that went through
    // Everything before the write, on the shown Europe.cbi with Paris removed.
    std::function<void(MemoryFileSystem&, EditorState&, ScriptedEditorDesktop&)> prepare;
    // Runs once on a clean run to count its calls, then once more on each run that fails one call.
    std::function<void(EditorState&)> save;
};

// Save writes over the selected library, SaveAs replaces another one after a yes to the replace
// question, and the third writes back a library removed behind the editor's back.
const SaveWay kWays[] = {
    {"Save", kEurope, kEuropeText, L"Saved Europe.cbi",
     [](MemoryFileSystem&, EditorState&, ScriptedEditorDesktop&) {},
     [](EditorState& editor) {
         editor.Save();
     }},
    {"SaveAsReplacingALibrary", kAmerica, kAmericaText, L"Saved Europe.cbi as America.cbi",
     [](MemoryFileSystem&, EditorState&, ScriptedEditorDesktop& desktop) {
         // Answers the name prompt of SaveAs with America, and says yes when asked to replace
         // America.cbi.
         desktop.libraryNames = {L"America"};
         desktop.replaceAnswers = {true};
     },
     [](EditorState& editor) {
         editor.SaveAs({});
     }},
    {"WriteBackALibraryDeletedOutside", kEurope, "", L"Saved Europe.cbi",
     [](MemoryFileSystem& files, EditorState& editor, ScriptedEditorDesktop& desktop) {
         // The file goes only from the memory file system. Refresh lets the editor see it is gone,
         // and the scripted yes agrees to write it back.
         files.Remove(kEurope);
         editor.Refresh();
         desktop.confirmAnswers = {true};
     },
     [](EditorState& editor) {
         editor.Save();
     }},
};

// The bytes of every file in the history.
std::multiset<std::string> Kept(const MemoryFileSystem& files) {
    // A multiset, because two history entries may hold the same bytes and each copy must count. It
    // stays empty while no history folder exists.
    std::multiset<std::string> kept;
    if (files.Exists(kHistory))
        for (const std::wstring& name : files.Names(kHistory))
            kept.insert(files.Bytes(kHistory + L"\\" + name));
    return kept;
}

// Builds a fresh world for each run: files in memory, a wrapper that records each call and can
// fail one, and an editor that reaches the files only through the wrapper.
struct SaveRun {
    MemoryFileSystem files;
    // The editor and its operations go through `faulty`, while the checks read `files` directly,
    // so checking adds no calls to the record.
    FaultyFileSystem faulty{files};
    ScriptedEditorDesktop desktop;
    std::optional<EditorState> editor;
    std::size_t callsBefore = 0;

    explicit SaveRun(const SaveWay& way) {
        // Each area's folder with its scenery subfolder, so the rows carry no folder problems.
        for (const wchar_t* area : {L"World", L"Alps", L"Paris", L"Chicago"})
            files.AddFolder(kFolder + L"\\Addon Scenery\\" + area + L"\\scenery");
        // scenery.cfg first, so the file list reads scenery.cfg, America.cbi, Europe.cbi and
        // Europe sits at kEuropeIndex.
        files.AddFile(kFolder + L"\\scenery.cfg", kEuropeText);
        files.AddFile(kEurope, kEuropeText);
        files.AddFile(kAmerica, kAmericaText);
        EditorOperations operations = FileEditorOperations(faulty);
        // Overrides the search, so Open(L"") uses kFolder.
        operations.locateSimulatorFolder = [] {
            return kFolder;
        };
        // Built only once the files exist, which is why it sits in an optional.
        editor.emplace(desktop, operations, faulty);
        editor->Open(L"");
        editor->SelectFile(kEuropeIndex);
        editor->Remove({0}); // Paris
        // Runs before callsBefore is read, so calls made while preparing are not counted as the
        // save's.
        way.prepare(files, *editor, desktop);
        // From here on, each recorded call belongs to the save.
        callsBefore = faulty.calls.size();
    }
};

class EditorSaves : public testing::TestWithParam<SaveWay> {};

TEST_P(EditorSaves, KeepTheirPromiseWhereverTheyFail) {
    const SaveWay& way = GetParam();
    // The number of file-system calls a save makes when nothing fails.
    std::size_t calls = 0;
    {
        // A clean run in its own block confirms that the way works and counts its calls, and is
        // gone before the failing runs.
        SaveRun clean(way);
        way.save(*clean.editor);
        ASSERT_EQ(clean.desktop.errors, std::vector<std::wstring>{});
        ASSERT_EQ(clean.files.Bytes(way.target), kSaved);
        calls = clean.faulty.calls.size() - clean.callsBefore;
    }
    // With no calls the loop would run zero times and pass without checking anything.
    ASSERT_GT(calls, 0u);
    // Fails the clean save's calls one at a time, each in a new run, from the first call to the
    // last.
    for (std::size_t failAt = 1; failAt <= calls; ++failAt) {
        SaveRun run(way);
        const std::set<std::wstring> namesBefore = run.files.Names(kFolder);
        const std::multiset<std::string> keptBefore = Kept(run.files);
        // FailCall counts calls from 1, while `calls` is indexed from 0. With callsBefore 10 and
        // failAt 1, FailCall(11) fails the call recorded at calls[10].
        run.faulty.FailCall(run.callsBefore + failAt, kDiskFull);
        way.save(*run.editor);
        const std::string call = run.faulty.calls.at(run.callsBefore + failAt - 1);
        // Puts the failed call's record in every failure message of this pass.
        SCOPED_TRACE("failing call " + std::to_string(failAt) + ": " + call);

        // Partly written bytes count as not saved. Only exactly kSaved in the target counts.
        const bool saved = run.files.Exists(way.target) && run.files.Bytes(way.target) == kSaved;
        // No temporary file stays beside the libraries.
        std::set<std::wstring> names = run.files.Names(kFolder);
        // The history folder's name is taken out of both sides, because its contents are compared
        // through Kept.
        std::set<std::wstring> expected = namesBefore;
        for (std::set<std::wstring>* each : {&names, &expected})
            each->erase(std::wstring(kHistoryFolderName));
        // A save that went through may add the target's name. For the third way this puts
        // Europe.cbi back; for the others the set holds it already.
        if (saved)
            expected.insert(way.target.substr(kFolder.size() + 1));
        EXPECT_EQ(names, expected);
        const std::multiset<std::string> kept = Kept(run.files);
        if (!saved) {
            // A missing target reads as empty, which matches the empty `old` of the way whose
            // library is gone.
            EXPECT_EQ(run.files.Exists(way.target) ? run.files.Bytes(way.target) : std::string(),
                      way.old);
            // A failed save must not take anything into the history, nor leave anything half-made
            // there.
            EXPECT_EQ(kept, keptBefore) << "the history as it was";
            EXPECT_TRUE(run.editor->Modified()) << "the edits stay to be saved again";
            EXPECT_EQ(run.desktop.errors.size(), 1u);
            // The notice must not claim a save that failed.
            EXPECT_EQ(run.editor->Notice().find(L"Saved"), std::wstring::npos);
            continue;
        }
        EXPECT_EQ(run.desktop.errors, std::vector<std::wstring>{}) << "a save that went through";
        EXPECT_EQ(run.editor->Notice().substr(0, way.saidSaved.size()), way.saidSaved);
        EXPECT_FALSE(run.editor->Modified());
        // The deleted library had no old bytes to keep. For the others, the history gains exactly
        // one more copy of the bytes the save replaced.
        if (!way.old.empty()) {
            EXPECT_EQ(kept.count(way.old), keptBefore.count(way.old) + 1)
                << "the replaced library is kept";
        }
    }
}

// RowName turns each row's `name` into the instance name.
INSTANTIATE_TEST_SUITE_P(, EditorSaves, testing::ValuesIn(kWays), RowName);

} // namespace
