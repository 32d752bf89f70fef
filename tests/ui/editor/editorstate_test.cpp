// The editor's handlers on a file system in memory, with a desktop that answers from a script.
#include "ui/editor/editorstate.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "base/path.h"
#include "base/widetext.h"
#include "editorfakes.h"
#include "scenery/switching/save.h"
#include "support/memoryfilesystem.h"
#include "support/namedrows.h"

namespace {

// What locateSimulatorFolder returns, as SetUp sets it.
const std::wstring kFolder = L"C:\\FS9";
// A second folder that holds only scenery.cfg and Europe.cbi, reached through the folder argument
// or through Browse.
const std::wstring kCopy = L"D:\\Copy";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
const std::wstring kEurope = kFolder + L"\\Europe.cbi";
const std::wstring kAmerica = kFolder + L"\\America.cbi";
// The one history file SetUp writes, which listHistory points at.
const std::wstring kEntry = kFolder + L"\\history\\2024-05-01 10-00-00.cfg";
// Where the files stand in the list: scenery.cfg, then the libraries by name.
constexpr std::size_t kAmericaIndex = 1;
constexpr std::size_t kEuropeIndex = 2;

// Every library and scenery.cfg here starts with this header, so two files differ only in their
// area sections.
const std::string kHead = "[General]\r\nTitle=FS9 World Scenery\r\nClean_on_Exit=TRUE\r\n\r\n";

// An area's section as FS9's own files write it; no Local= line when `local` is empty.
std::string Area(int number, const std::string& title, const std::string& local, bool active = true,
                 int layer = 0) {
    // Below 10 the number gets "00", otherwise "0": 3 gives "[Area.003]" and 12 gives
    // "[Area.012]".
    std::string text = "[Area." + std::string(number < 10 ? "00" : "0") + std::to_string(number) +
                       "]\r\nTitle=" + title + "\r\n";
    if (!local.empty())
        text += "Local=" + local + "\r\n";
    // A layer of 0 means the area's number: kChicago is Area 2 with Layer=2, while kRomeInstalled
    // passes 9 itself.
    return text + "Layer=" + std::to_string(layer ? layer : number) +
           "\r\nActive=" + (active ? "TRUE" : "FALSE") + "\r\n\r\n";
}

// World is off in every library here. kWorldOn is the same section turned on.
const std::string kWorld = Area(1, "World", "Scenery\\World", false);
const std::string kWorldOn = Area(1, "World", "Scenery\\World");
const std::string kAlps = Area(2, "Alps", "Addon Scenery\\Alps");
const std::string kAlpsOff = Area(2, "Alps", "Addon Scenery\\Alps", false);
const std::string kParis = Area(3, "Paris", "Addon Scenery\\Paris");
const std::string kParisOff = Area(3, "Paris", "Addon Scenery\\Paris", false);
const std::string kChicago = Area(2, "Chicago", "Addon Scenery\\Chicago");
// As an add-on installer leaves it in scenery.cfg, and as a library takes it in after Paris.
const std::string kRomeInstalled = Area(9, "Rome", "Addon Scenery\\Rome", true, 9);

// In file order World, Alps, Paris, so the rows read Paris, Alps, World from the top.
const std::string kEuropeText = kHead + kWorld + kAlps + kParis;
const std::string kAmericaText = kHead + kWorld + kChicago;
// Europe installed, then an installer's area.
const std::string kInstallerConfig = kEuropeText + kRomeInstalled;

// The header, then each section in the order given, byte for byte.
std::string Library(std::initializer_list<std::string> areas) {
    std::string text = kHead;
    for (const std::string& area : areas)
        text += area;
    return text;
}

// A simulator folder whose scenery.cfg holds an area no library holds, and whose areas' folders
// all exist.
void MakeSimulatorFolder(MemoryFileSystem& files) {
    // Every area folder gets a scenery subfolder, so check finds folder problems only in areas a
    // test adds.
    for (const wchar_t* area : {L"Scenery\\World", L"Addon Scenery\\Alps", L"Addon Scenery\\Paris",
                                L"Addon Scenery\\Chicago", L"Addon Scenery\\Rome"})
        files.AddFolder(kFolder + L"\\" + area + L"\\scenery");
    // Europe with Rome added, and Rome is in neither library, so the load status counts 1 area no
    // library holds.
    files.AddFile(kConfig, kInstallerConfig);
    files.AddFile(kEurope, kEuropeText);
    files.AddFile(kAmerica, kAmericaText);
    // The copy folder has no America.cbi, so opening it lists only scenery.cfg and Europe.cbi.
    files.AddFile(kCopy + L"\\scenery.cfg", kEuropeText);
    files.AddFile(kCopy + L"\\Europe.cbi", kEuropeText);
}

class EditorTest : public testing::Test {
protected:
    void SetUp() override {
        MakeSimulatorFolder(files);
        operations.locateSimulatorFolder = [] {
            return kFolder;
        };
        // One entry, which holds America.cbi as installed; it holds every area scenery.cfg
        // holds, so that a restore has nothing to guard.
        files.AddFile(kEntry, Library({kWorld, kAlps, kParis, kChicago, kRomeInstalled}));
        // The stub ignores the folder and always offers this single entry.
        operations.listHistory = [](const std::wstring&) {
            return std::vector<EditorHistoryEntry>{
                {L"2024-05-01 10:00", L"America.cbi", 2, kEntry}};
        };
        // Ignores its arguments and writes America's text over scenery.cfg, so a restore shows up
        // in Status() as America.cbi installed.
        operations.restoreHistory = [this](const std::wstring&, std::size_t, bool, bool) {
            files.AddFile(kConfig, kAmericaText);
        };
    }
    // Every test says which errors and questions it expects, and takes them off.
    void TearDown() override { EXPECT_EQ(desktop.errors, std::vector<std::wstring>{}); }

    // Each call builds a new EditorState in place of any earlier one. An empty argument leaves the
    // folder to locateSimulatorFolder.
    EditorState& Open(const std::wstring& argument = {}) {
        editor.emplace(desktop, operations, files);
        editor->Open(argument);
        return *editor;
    }
    EditorState& OpenOn(std::size_t file) {
        Open().SelectFile(file);
        return *editor;
    }

    // Bare names without the marks that Label() adds, in list order.
    std::vector<std::wstring> FileNames() const {
        std::vector<std::wstring> names;
        for (const EditorFile& file : editor->Files())
            names.push_back(file.name);
        return names;
    }
    // Only the rows shown under the current filter, top first.
    std::vector<std::wstring> Titles() const {
        std::vector<std::wstring> titles;
        for (std::size_t row = 0; row < editor->RowCount(); ++row)
            titles.push_back(editor->Row(row).title);
        return titles;
    }
    // Empty when no file is selected.
    std::wstring SelectedName() const {
        return editor->SelectedFile() ? editor->Files()[*editor->SelectedFile()].name : L"";
    }

    MemoryFileSystem files;
    ScriptedEditorDesktop desktop;
    // Declared after `files`, so it is built over a constructed file system. Tests replace its
    // members before calling Open.
    EditorOperations operations = FileEditorOperations(files);
    std::optional<EditorState> editor;
};

// --- Load: the files, the installed mark and the status line.

struct Loaded {
    // Labels and status are compared together, so a failure prints both.
    std::vector<std::wstring> labels;
    std::wstring status;
    bool operator==(const Loaded&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Loaded& loaded) {
        for (const std::wstring& label : loaded.labels)
            os << '[' << testing::PrintToString(label) << "] ";
        return os << testing::PrintToString(loaded.status);
    }
};

struct LoadCase {
    const char* name;
    // Runs before Open and may change the files or the operations.
    std::function<void(MemoryFileSystem&, EditorOperations&)> arrange;
    std::wstring argument;
    Loaded expected;
};

const LoadCase kLoadCases[] = {
    {"AnInstallersAreaIsCounted",
     [](MemoryFileSystem&, EditorOperations&) {},
     L"",
     {{L"scenery.cfg (live)", L"America.cbi", L"Europe.cbi"},
      L"scenery.cfg is no library: 1 area in it no library holds"}},
    {"TheInstalledLibraryAndTheBackupAreMarked",
     [](MemoryFileSystem& files, EditorOperations&) {
         // scenery.cfg now matches Europe.cbi byte for byte, which gives Europe its installed
         // mark, and scenery.old takes the backup mark.
         files.AddFile(kConfig, kEuropeText);
         files.AddFile(kFolder + L"\\scenery.old", kAmericaText);
     },
     L"",
     {{L"scenery.cfg (live)", L"America.cbi", L"Europe.cbi (installed)", L"scenery.old (backup)"},
      L"scenery.cfg is Europe.cbi"}},
    {"AWaitingNewSceneryCfgIsListedAndNamed",
     [](MemoryFileSystem& files, EditorOperations&) {
         files.AddFile(kConfig, kEuropeText);
         files.AddFile(kFolder + L"\\NewScenery.cfg", kAmericaText);
     },
     L"",
     {{L"scenery.cfg (live)", L"America.cbi", L"Europe.cbi (installed)",
       L"NewScenery.cfg (waiting)"},
      L"scenery.cfg is Europe.cbi. NewScenery.cfg waits: FS9 is reported to put it in place at "
      L"its next start"}},
    {"OrderAndOnOffChangesLoseNothing",
     [](MemoryFileSystem& files, EditorOperations&) {
         // The same areas as Europe.cbi with World turned on. The status counts no area outside
         // the libraries, so an on/off change does not make an area unknown.
         files.AddFile(kConfig, Library({kWorldOn, kAlps, kParis}));
     },
     L"",
     {{L"scenery.cfg (live)", L"America.cbi", L"Europe.cbi"},
      L"scenery.cfg is no library, but every area it holds is in one"}},
    {"TheFolderArgumentComesFirst",
     [](MemoryFileSystem&, EditorOperations&) {},
     kCopy,
     {{L"scenery.cfg (live)", L"Europe.cbi (installed)"}, L"scenery.cfg is Europe.cbi"}},
    {"AFolderWithoutSceneryCfg",
     [](MemoryFileSystem& files, EditorOperations&) { files.Remove(kConfig); },
     L"",
     {{L"America.cbi", L"Europe.cbi"}, L"C:\\FS9 holds no scenery.cfg: Wrong FS Folder"}},
    {"NoFolderFound",
     [](MemoryFileSystem&, EditorOperations& operations) {
         // An empty folder means none was found: nothing is listed, and the status points to
         // Browse.
         operations.locateSimulatorFolder = [] {
             return std::wstring();
         };
     },
     L"",
     {{}, L"No simulator folder: choose FS9's folder with Browse"}},
};

class Load : public EditorTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(Load, ListsTheFilesAndSaysWhereScenerCfgStands) {
    GetParam().arrange(files, operations);
    Open(GetParam().argument);
    std::vector<std::wstring> labels;
    for (const EditorFile& file : editor->Files())
        labels.push_back(file.Label());
    // The parentheses keep the commas of the braced Loaded out of the macro's arguments.
    EXPECT_EQ((Loaded{labels, editor->Status()}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, Load, testing::ValuesIn(kLoadCases), RowName);

// --- The rows: priority from the top, check's problems, and scenery.cfg by Layer=.

struct Shown {
    std::vector<AreaRow> rows;
    // Shown beside the rows, so a failure prints the footer's text and whether the view can be
    // edited.
    EditorFooter footer;
    bool editable;
    bool operator==(const Shown&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& shown) {
        for (const AreaRow& row : shown.rows)
            os << "\n  " << row.active << ' ' << row.priority << ' '
               << testing::PrintToString(row.title) << ' ' << testing::PrintToString(row.folder)
               << ' ' << testing::PrintToString(ProblemText(row.problem));
        return os << "\n  " << testing::PrintToString(shown.footer.Text())
                  << (shown.editable ? " editable" : " read-only");
    }
};

// Collects the rows from 0 to RowCount()-1, which is the list as shown.
Shown ShownBy(const EditorState& editor) {
    Shown shown{{}, editor.Footer(), editor.Editable()};
    for (std::size_t row = 0; row < editor.RowCount(); ++row)
        shown.rows.push_back(editor.Row(row));
    return shown;
}

TEST_F(EditorTest, ALibraryListsItsLastAreaFirstWithChecksFindings) {
    // A folder with no scenery subfolder, for the Empty area.
    files.AddFolder(kFolder + L"\\Addon Scenery\\Empty");
    files.AddFile(
        kFolder + L"\\Broken.cbi",
        Library({Area(1, "Gone", "Addon Scenery\\Gone"), Area(2, "Empty", "Addon Scenery\\Empty"),
                 kAlpsOff, Area(4, "Alps again", "addon scenery\\ALPS\\"), Area(5, "Mesh", "")}));
    // By name, Broken.cbi falls between America.cbi and Europe.cbi, at index 2.
    Open().SelectFile(2);
    ASSERT_EQ(SelectedName(), L"Broken.cbi");
    // Traced: Mesh has no Local=. "addon scenery\ALPS\" names Alps's folder in another case and
    // with a trailing backslash, and still counts as named twice. The lower Alps row stays clean.
    // Empty has no scenery subfolder, and Gone has no folder at all.
    EXPECT_EQ(
        ShownBy(*editor),
        (Shown{{{true, 1, L"Mesh", L"", AreaProblemKind::NoLocal},
                {true, 2, L"Alps again", L"addon scenery\\ALPS\\", AreaProblemKind::NamedTwice},
                {false, 3, L"Alps", L"Addon Scenery\\Alps", AreaProblemKind::None},
                {true, 4, L"Empty", L"Addon Scenery\\Empty", AreaProblemKind::NoScenerySubfolder},
                {true, 5, L"Gone", L"Addon Scenery\\Gone", AreaProblemKind::FolderMissing}},
               {5, 5, 4, 4},
               true}));
}

// The Problem column tells of the text the editor read, not of the file read again: here the
// read gives Paris a folder that does not exist, while the file on disk names one that does.
TEST_F(EditorTest, ProblemsAreFoundInTheTextReadNotInTheFileReadAgain) {
    // Wraps the real read, so the bytes on disk stay as they are.
    const auto read = operations.readFile;
    operations.readFile = [read](const std::wstring& path) {
        FileContents contents = read(path);
        const std::string paris = "Scenery\\Paris";
        // Only Europe.cbi's text is changed, and only where it names Paris's folder.
        if (const std::size_t at = contents.bytes.find(paris);
            path == kEurope && at != std::string::npos)
            contents.bytes.replace(at, paris.size(), "Scenery\\Gone!");
        return contents;
    };
    OpenOn(kEuropeIndex);
    ASSERT_EQ(editor->Row(0).title, L"Paris");
    EXPECT_EQ(editor->Row(0).folder, L"Addon Scenery\\Gone!");
    EXPECT_EQ(editor->Row(0).problem, AreaProblemKind::FolderMissing);
}

TEST_F(EditorTest, SceneryCfgListsByLayerAndMarksWhatNoLibraryHolds) {
    // Rome at Layer 30 and Alps at 20 outrank Paris at 3 and World at 1, whatever their place in
    // the file or their area numbers.
    files.AddFile(kConfig, Library({kWorld, Area(2, "Rome", "Addon Scenery\\Rome", true, 30),
                                    Area(3, "Alps", "Addon Scenery\\Alps", true, 20), kParis}));
    Open();
    EXPECT_EQ(ShownBy(*editor),
              (Shown{{{true, 1, L"Rome", L"Addon Scenery\\Rome", AreaProblemKind::NoLibraryHolds},
                      {true, 2, L"Alps", L"Addon Scenery\\Alps", AreaProblemKind::None},
                      {true, 3, L"Paris", L"Addon Scenery\\Paris", AreaProblemKind::None},
                      {false, 4, L"World", L"Scenery\\World", AreaProblemKind::None}},
                     {4, 4, 3, 1},
                     false}));
}

// What leaves FS9's order uncertain, as check finds it: a Layer= another area has too, one that is
// no number, none at all. Such an area ranks by its place in the file.
TEST_F(EditorTest, SceneryCfgMarksLayerValuesThatLeaveFs9sOrderUncertain) {
    // World and Alps share Layer 3, Paris's Layer is no number, and Rome has neither a Layer= nor
    // an Active= line.
    files.AddFile(kConfig, Library({Area(1, "World", "Scenery\\World", false, 3),
                                    Area(2, "Alps", "Addon Scenery\\Alps", true, 3),
                                    "[Area.003]\r\nTitle=Paris\r\nLocal=Addon Scenery\\Paris\r\n"
                                    "Layer=top\r\n\r\n",
                                    "[Area.004]\r\nTitle=Rome\r\nLocal=Addon Scenery\\Rome\r\n"}));
    Open();
    // Rome and Paris rank by their place, last in the file first. Alps outranks World, with whom
    // it ties on Layer, because it comes later in the file. Each row shows one problem, and Rome's
    // is NoLibraryHolds.
    EXPECT_EQ(ShownBy(*editor).rows,
              (std::vector<AreaRow>{
                  {true, 1, L"Rome", L"Addon Scenery\\Rome", AreaProblemKind::NoLibraryHolds},
                  {true, 2, L"Paris", L"Addon Scenery\\Paris", AreaProblemKind::LayerNoNumber},
                  {true, 3, L"Alps", L"Addon Scenery\\Alps", AreaProblemKind::SameLayer},
                  {false, 4, L"World", L"Scenery\\World", AreaProblemKind::SameLayer}}));
    // The same file as a library: its Layer= values are install's to set.
    files.AddFile(kAmerica, files.Bytes(kConfig));
    editor->SelectFile(kAmericaIndex);
    // In a library, neither the Layer= checks nor the NoLibraryHolds mark apply.
    for (std::size_t row = 0; row < editor->RowCount(); ++row)
        EXPECT_EQ(editor->Row(row).problem, AreaProblemKind::None) << row;
}

// A library an editor saved as UTF-8 is shown as its ANSI text, and saved as UTF-8 again.
TEST_F(EditorTest, AUtf8LibraryIsShownAsAnsiAndStaysUtf8) {
    const std::string zurich = "[Area.002]\r\nTitle=LSZH Z\xc3\xbcrich\r\nLocal=Addon "
                               "Scenery\\Alps\r\nLayer=2\r\nActive=TRUE\r\n";
    // The file starts with the UTF-8 byte order mark, which the editor has to keep.
    files.AddFile(kAmerica, "\xef\xbb\xbf" + kHead + kWorld + zurich);
    OpenOn(kAmericaIndex);
    ASSERT_EQ(editor->RowCount(), 2u);
    EXPECT_EQ(editor->Row(0).title, L"LSZH Z\u00fcrich");
    // Zurich, last in the file, is row 0.
    editor->ToggleActive({0});
    editor->Save();
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
    std::string off = zurich;
    // Only Active= changes. The mark and the UTF-8 title bytes are written back as they were read.
    off.replace(off.find("TRUE"), 4, "FALSE");
    EXPECT_EQ(files.Bytes(kAmerica), "\xef\xbb\xbf" + kHead + kWorld + off);
}

TEST_F(EditorTest, TheFilterNarrowsByTitleOrFolderInAnyCase) {
    // "PAR" finds Paris's title whatever its case.
    OpenOn(kEuropeIndex).SetFilter(L"PAR");
    EXPECT_EQ(Titles(), std::vector<std::wstring>{L"Paris"});
    // Matches World's folder only: Alps and Paris have "Addon Scenery\" before their names.
    editor->SetFilter(L"scenery\\w");
    EXPECT_EQ(ShownBy(*editor).rows,
              (std::vector<AreaRow>{{false, 3, L"World", L"Scenery\\World"}}));
    EXPECT_EQ(editor->Footer().Text(), L"1 of 3 areas shown, 2 active of FS9's 331, 0 problems");
}

// --- Edits on a library, as the file reads after Save.

struct EditCase {
    const char* name;
    std::function<void(EditorState&)> edit;
    // The whole of Europe.cbi after Save.
    std::string expected;
};

// The rows of Europe.cbi, top first: 0 Paris, 1 Alps, 2 World (off). A move keeps the Layer=
// values in file order.
const EditCase kEditCases[] = {
    {"ToggleTurnsActiveRowsOff",
     [](EditorState& e) {
         // Both rows are on, so both go off.
         e.ToggleActive({0, 1});
     },
     Library({kWorld, kAlpsOff, kParisOff})},
    {"ToggleTurnsMixedRowsOn",
     [](EditorState& e) {
         // Alps is on and World is off, so the mixed pair all turns on.
         e.ToggleActive({1, 2});
     },
     Library({kWorldOn, kAlps, kParis})},
    {"MoveUpPassesTheRowAbove", [](EditorState& e) { e.MoveUp({1}); },
     Library({kWorld, kParis, Area(2, "Alps", "Addon Scenery\\Alps", true, 4)})},
    {"MoveDownPassesTheRowBelow", [](EditorState& e) { e.MoveDown({1}); },
     Library({Area(2, "Alps", "Addon Scenery\\Alps", true, 1),
              Area(1, "World", "Scenery\\World", false, 2), kParis})},
    {"TwoRowsMoveUpTogether",
     [](EditorState& e) {
         // Alps and World pass Paris together and keep their order: from the top, Alps, World,
         // Paris.
         e.MoveUp({1, 2});
     },
     Library({Area(3, "Paris", "Addon Scenery\\Paris", true, 1),
              Area(1, "World", "Scenery\\World", false, 2),
              Area(2, "Alps", "Addon Scenery\\Alps", true, 3)})},
    {"MoveUpKeepsTheTopRowThere",
     [](EditorState& e) {
         // Paris cannot go higher and stays put, while World passes Alps.
         e.MoveUp({0, 2});
     },
     Library({Area(2, "Alps", "Addon Scenery\\Alps", true, 1),
              Area(1, "World", "Scenery\\World", false, 2), kParis})},
    {"DropAtTheTop", [](EditorState& e) { e.MoveTo({2}, 0); },
     Library({kAlps, kParis, Area(1, "World", "Scenery\\World", false, 4)})},
    {"DropAtTheBottom", [](EditorState& e) { e.MoveTo({0}, 3); },
     Library({Area(3, "Paris", "Addon Scenery\\Paris", true, 1),
              Area(1, "World", "Scenery\\World", false, 2),
              Area(2, "Alps", "Addon Scenery\\Alps", true, 3)})},
    {"DropInPlaceChangesNothing", [](EditorState& e) { e.MoveTo({1}, 1); }, kEuropeText},
    {"MoveUnderAFilterPassesShownRowsOnly",
     [](EditorState& e) {
         e.SetFilter(L"l"); // Alps, World
         // Row 1 of the shown rows is World, which passes only Alps. Paris is hidden, stays first,
         // and keeps its Layer.
         e.MoveUp({1});
     },
     Library({Area(2, "Alps", "Addon Scenery\\Alps", true, 1),
              Area(1, "World", "Scenery\\World", false, 2), kParis})},
    {"RemoveDropsTheSections",
     [](EditorState& e) {
         // Row 0 is Paris and row 2 is World, so only Alps remains.
         e.Remove({0, 2});
     },
     Library({kAlps})},
    {"UndoTakesBackTheLastStep",
     [](EditorState& e) {
         e.Remove({0});
         e.ToggleActive({0});
         // Takes back only the toggle, so Paris stays removed.
         e.Undo();
     },
     Library({kWorld, kAlps})},
    {"UndoingEveryStepGivesTheFileBack",
     [](EditorState& e) {
         e.MoveUp({2});
         e.Remove({0});
         e.Undo();
         // Two undos give back the original bytes, Layer= values included.
         e.Undo();
     },
     kEuropeText},
    {"RedoMakesAgainWhatUndoTookBack",
     [](EditorState& e) {
         e.Remove({0});
         e.ToggleActive({0});
         e.Undo();
         e.Undo();
         // Redoes the first step taken back, the removal, and not the toggle.
         e.Redo();
     },
     Library({kWorld, kAlps})},
    {"ANewStepDropsWhatRedoWouldMake",
     [](EditorState& e) {
         e.Remove({0});
         e.Undo();
         // Row 0 is Paris again after the undo. This new step clears what Redo would have made, so
         // Redo does nothing.
         e.ToggleActive({0});
         e.Redo();
     },
     Library({kWorld, kAlps, kParisOff})},
    {"SavingKeepsUndoAndRedo",
     [](EditorState& e) {
         e.Remove({0});
         e.Save();
         e.Undo();
         e.Save();
         e.Redo();
         // Save empties neither stack: after remove, undo, redo and undo, the file is the
         // original.
         e.Undo();
     },
     kEuropeText},
    {"RowsMovedTogetherKeepTheirOrderThroughUndoAndRedo",
     [](EditorState& e) {
         e.MoveTo({0, 1}, 3);
         e.Undo();
         // Paris and Alps stay in their order through both steps.
         e.Redo();
     },
     Library({kAlps, kParis, Area(1, "World", "Scenery\\World", false, 4)})},
    {"AnAddedAreaTakesTheTopAndTheNextNumber",
     [](EditorState& e) {
         e.MoveUp({1}); // so that the picker's list follows the edits, not the file
         // Rome takes area number 4 and Layer 5, one above the highest in the file, and goes last
         // in the file, which is the top row.
         e.AddAreas();
     },
     Library({kWorld, kParis, Area(2, "Alps", "Addon Scenery\\Alps", true, 4),
              Area(4, "Rome", "Addon Scenery\\Rome", true, 5)})},
};

class Edits : public EditorTest, public testing::WithParamInterface<EditCase> {};

TEST_P(Edits, ChangeExactlyTheirLines) {
    // The picker adds the first area scenery.cfg offers: Rome, which no library holds.
    desktop.picker = [](const AreaPickerRequest& request) {
        // An empty first list cancels. Otherwise the picker takes the first area of the first
        // list.
        return request.list(0).areas.empty() ? std::nullopt
                                             : std::optional(AreaPickerChoice{0, {0}});
    };
    GetParam().edit(OpenOn(kEuropeIndex));
    // Saved after each edit, so the check compares bytes on disk.
    editor->Save();
    EXPECT_EQ(files.Bytes(kEurope), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, Edits, testing::ValuesIn(kEditCases), RowName);

TEST_F(EditorTest, MovedRowsAreReportedWhereTheyStandAfterwards) {
    OpenOn(kEuropeIndex);
    // Paris and Alps go below World, giving World, Paris, Alps from the top. The pair is reported
    // at rows 1 and 2.
    EXPECT_EQ(editor->MoveDown({0, 1}), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(editor->MoveTo({2}, 0), (std::vector<std::size_t>{0}));
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Alps", L"World", L"Paris"}));
    // Undo and Redo report where the selected areas stand, so that they stay selected.
    EXPECT_EQ(editor->Undo({0}), (std::vector<std::size_t>{2}));
    EXPECT_EQ(editor->Redo({2}), (std::vector<std::size_t>{0}));
    EXPECT_EQ(editor->Undo({}), (std::vector<std::size_t>{}));
}

TEST_F(EditorTest, TheViewsOtherThanLibrariesAreReadOnly) {
    // In the scenery.cfg view each edit below is ignored: nothing is modified, and the rows keep
    // their Layer order, Rome 9 down to World 1.
    Open().ToggleActive({0});
    editor->Remove({1});
    editor->MoveUp({2});
    EXPECT_EQ((std::pair{editor->Modified(), Titles()}),
              (std::pair{false, std::vector<std::wstring>{L"Rome", L"Paris", L"Alps", L"World"}}));
}

// --- The add picker.

struct Offered {
    std::wstring library;
    std::vector<std::wstring> sources;
    std::vector<std::vector<PickerArea>> lists;
    bool operator==(const Offered&) const = default;
};

TEST_F(EditorTest, ThePickerOffersWhatTheLibraryLacksUnsavedAreasFirst) {
    Offered offered;
    desktop.picker = [&](const AreaPickerRequest& request) {
        offered.library = request.library;
        offered.sources = request.sources;
        for (std::size_t source = 0; source < request.sources.size(); ++source)
            offered.lists.push_back(request.list(source).areas);
        return std::nullopt;
    };
    // America.cbi holds World and Chicago, so neither is offered.
    OpenOn(kAmericaIndex).AddAreas();
    EXPECT_EQ(offered, (Offered{L"America.cbi",
                                {L"scenery.cfg", L"Europe.cbi"},
                                {{{L"Rome", L"Addon Scenery\\Rome", true},
                                  {L"Paris", L"Addon Scenery\\Paris", false},
                                  {L"Alps", L"Addon Scenery\\Alps", false}},
                                 {{L"Paris", L"Addon Scenery\\Paris", false},
                                  {L"Alps", L"Addon Scenery\\Alps", false}}}}));
    // A picker that returns nothing leaves the library as it was.
    EXPECT_FALSE(editor->Modified());
}

// --- Save as library and Add to library, from scenery.cfg.

TEST_F(EditorTest, SaveAsLibraryWritesTheChosenAreasLowestFirst) {
    desktop.libraryNames = {L"Trip"};
    // Rows in the scenery.cfg view: 0 is Rome and 2 is Alps. The order of the indices makes no
    // difference.
    Open().SaveAs({2, 0}); // Alps and Rome
    // Alps comes before Rome, each section with its own bytes, so Rome keeps Area.009 and Layer=9.
    EXPECT_EQ(files.Bytes(kFolder + L"\\Trip.cbi"), Library({kAlps, kRomeInstalled}));
    // Trip.cbi takes its place among the libraries by name.
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"scenery.cfg", L"America.cbi", L"Europe.cbi",
                                                      L"Trip.cbi"}));
}

// Saving all of scenery.cfg as a library writes what the console program's save writes: the
// areas in the order FS9 loads them, each with its bytes, the end mark and what follows kept.
TEST_F(EditorTest, SaveAsLibraryOfAllIsTheConsoleProgramsSave) {
    // The layers run opposite to the file order: World 3, Alps 2, Paris 1. The bytes after the
    // areas follow the last section.
    files.AddFile(kConfig, Library({Area(1, "World", "Scenery\\World", false, 3), kAlps,
                                    Area(3, "Paris", "Addon Scenery\\Paris", true, 1)}) +
                               "\x1a\r\n");
    desktop.libraryNames = {L"Trip"};
    // An empty selection saves every area of scenery.cfg.
    Open().SaveAs({});
    ASSERT_EQ(SaveSceneryConfiguration(files, kFolder, kFolder + L"\\Console.cbi", false, 0),
              SaveOutcome::Saved);
    EXPECT_EQ(files.Bytes(kFolder + L"\\Trip.cbi"), files.Bytes(kFolder + L"\\Console.cbi"));
    // Traced: Paris at Layer 1 comes first, World at Layer 3 last, and the trailing bytes stay at
    // the end.
    EXPECT_EQ(files.Bytes(kFolder + L"\\Trip.cbi"),
              Library({Area(3, "Paris", "Addon Scenery\\Paris", true, 1), kAlps,
                       Area(1, "World", "Scenery\\World", false, 3)}) +
                  "\x1a\r\n");
}

TEST_F(EditorTest, SaveAsLibraryAsksBeforeReplacingALibrary) {
    // The lower-case name still finds Europe.cbi, and the question repeats the name as typed.
    desktop.libraryNames = {L"europe"};
    desktop.replaceAnswers = {false};
    // Answering no leaves Europe.cbi's bytes as they were.
    Open().SaveAs({});
    EXPECT_EQ(
        (std::pair{desktop.questions, files.Bytes(kEurope)}),
        (std::pair{std::vector<std::wstring>{L"europe.cbi exists. Replace it?"}, kEuropeText}));
}

TEST_F(EditorTest, AddToLibraryShowsTheLibraryWithTheAreasUnsaved) {
    desktop.libraryPicks = {0};  // America.cbi
    // Rome and Paris, rows 0 and 1 of the scenery.cfg view.
    Open().AddToLibrary({0, 1}); // Rome and Paris
    // The view switches to America.cbi with the two areas on top and unsaved, while the file on
    // disk is unchanged.
    EXPECT_EQ((std::tuple{SelectedName(), editor->Modified(), Titles(), files.Bytes(kAmerica)}),
              (std::tuple{std::wstring(L"America.cbi"), true,
                          std::vector<std::wstring>{L"Rome", L"Paris", L"Chicago", L"World"},
                          kAmericaText}));
}

// --- The unsaved-edits question, wherever the edits could be lost.

struct Settled {
    bool saved;    // the file on disk holds the edit
    bool wentOn;   // the selection, the folder or the window went as asked
    bool modified; // edits are left in memory
    bool operator==(const Settled&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Settled& s) {
        return os << "saved " << s.saved << ", went on " << s.wentOn << ", modified " << s.modified;
    }
};

struct UnsavedCase {
    const char* name;
    // Performs the step that would drop the edits, and says whether it went ahead.
    std::function<bool(EditorState&, ScriptedEditorDesktop&)> leave;
    UnsavedEditsAnswer answer;
    Settled expected;
};

bool SelectAmerica(EditorState& editor, ScriptedEditorDesktop&) {
    editor.SelectFile(kAmericaIndex);
    // The selection moves only if the editor let it.
    return editor.SelectedFile() == kAmericaIndex;
}
bool BrowseToTheCopy(EditorState& editor, ScriptedEditorDesktop& desktop) {
    // The scripted answer to Browse's folder dialog.
    desktop.folders = {kCopy};
    editor.Browse();
    return editor.Folder() == kCopy;
}
bool CloseTheWindow(EditorState& editor, ScriptedEditorDesktop&) {
    return editor.CloseQuery();
}
bool RestoreFromTheHistory(EditorState& editor, ScriptedEditorDesktop& desktop) {
    // Picks SetUp's one entry. Its restore stub writes America's text, so Status() shows whether
    // the restore ran.
    desktop.historyPicks = {0};
    editor.ShowHistory();
    return editor.Status() == L"scenery.cfg is America.cbi";
}

// For each of the four steps: Save writes the edit and goes on, DontSave drops it and goes on, and
// Cancel stays with the edits kept.
const UnsavedCase kUnsavedCases[] = {
    {"SelectSave", SelectAmerica, UnsavedEditsAnswer::Save, {true, true, false}},
    {"SelectDontSave", SelectAmerica, UnsavedEditsAnswer::DontSave, {false, true, false}},
    {"SelectCancel", SelectAmerica, UnsavedEditsAnswer::Cancel, {false, false, true}},
    {"FolderSave", BrowseToTheCopy, UnsavedEditsAnswer::Save, {true, true, false}},
    {"FolderDontSave", BrowseToTheCopy, UnsavedEditsAnswer::DontSave, {false, true, false}},
    {"FolderCancel", BrowseToTheCopy, UnsavedEditsAnswer::Cancel, {false, false, true}},
    {"CloseSave", CloseTheWindow, UnsavedEditsAnswer::Save, {true, true, false}},
    {"CloseDontSave", CloseTheWindow, UnsavedEditsAnswer::DontSave, {false, true, false}},
    {"CloseCancel", CloseTheWindow, UnsavedEditsAnswer::Cancel, {false, false, true}},
    {"RestoreSave", RestoreFromTheHistory, UnsavedEditsAnswer::Save, {true, true, false}},
    {"RestoreDontSave", RestoreFromTheHistory, UnsavedEditsAnswer::DontSave, {false, true, false}},
    {"RestoreCancel", RestoreFromTheHistory, UnsavedEditsAnswer::Cancel, {false, false, true}},
};

class UnsavedEdits : public EditorTest, public testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedEdits, AreSavedDroppedOrKept) {
    OpenOn(kEuropeIndex).Remove({0});
    desktop.unsavedAnswers = {GetParam().answer};
    // The scripted answer is used up by the one question the step asks.
    const bool wentOn = GetParam().leave(*editor, desktop);
    EXPECT_EQ(
        (Settled{files.Bytes(kEurope) == Library({kWorld, kAlps}), wentOn, editor->Modified()}),
        GetParam().expected);
    EXPECT_EQ(desktop.questions, std::vector<std::wstring>{L"Save the changes to Europe.cbi?"});
}

INSTANTIATE_TEST_SUITE_P(, UnsavedEdits, testing::ValuesIn(kUnsavedCases), RowName);

// --- A library another program changed since it was read.

struct ChangedCase {
    const char* name;
    ChangedOnDiskAnswer answer;
    std::vector<std::wstring> titles; // what the list shows afterwards
    bool modified;
};

// ReadAgain shows the other program's file, Madrid on top, and drops the edit. Keep shows the
// edited rows, still to be saved.
const ChangedCase kChangedCases[] = {
    {"ReadAgainShowsTheFileAsItIsNow",
     ChangedOnDiskAnswer::ReadAgain,
     {L"Madrid", L"Alps", L"World"},
     false},
    {"KeepKeepsTheEditsInMemory", ChangedOnDiskAnswer::Keep, {L"Alps", L"World"}, true},
};

class ChangedOnDisk : public EditorTest, public testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedOnDisk, SaveRefusesAndAsksWhatToDo) {
    OpenOn(kEuropeIndex).Remove({0}); // Paris
    // The other program's version: Paris is gone, as in the edit, but Madrid has been added.
    const std::string theirs = Library({kWorld, kAlps, Area(3, "Madrid", "Addon Scenery\\Mad")});
    // Replaces the file after the editor read it, as another program would.
    files.AddFile(kEurope, theirs);
    desktop.changedAnswers = {GetParam().answer};
    // Whatever the answer, Save reports false and theirs stays on disk.
    const bool saved = editor->Save();
    EXPECT_EQ(
        (std::tuple{saved, files.Bytes(kEurope), Titles(), editor->Modified(), desktop.questions}),
        (std::tuple{false, theirs, GetParam().titles, GetParam().modified,
                    std::vector<std::wstring>{
                        L"Europe.cbi changed on disk since it was read, so it was not saved. Read "
                        L"it again and lose your changes, save them as a new library, or keep "
                        L"them (Save then writes them over the change)?"}}));
}

INSTANTIATE_TEST_SUITE_P(, ChangedOnDisk, testing::ValuesIn(kChangedCases), RowName);

// A save that went through is reported as one, and the list shows the library as saved, even
// when the file cannot be read back afterwards.
TEST_F(EditorTest, ASaveStandsWhenTheFileCannotBeReadBack) {
    bool written = false;
    const auto read = operations.readFile;
    // Reads before the edit pass through. From the moment `written` is set, every read throws.
    operations.readFile = [read, &written](const std::wstring& path) {
        if (written)
            throw Error("Cannot read " + ToUtf8(path) + ": I/O error 5");
        return read(path);
    };
    OpenOn(kEuropeIndex).Remove({0}); // Paris
    written = true;
    // Save still reports true. The notice names the library, and the rows are the edited ones.
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ((std::tuple{files.Bytes(kEurope), editor->Notice(), editor->Modified(), Titles()}),
              (std::tuple{Library({kWorld, kAlps}), std::wstring(L"Saved Europe.cbi"), false,
                          std::vector<std::wstring>{L"Alps", L"World"}}));
}

// --- Install, and the guard's four answers.

struct Installed {
    std::wstring status;
    std::vector<std::wstring> files;
    bool libraryHoldsRome;
    bool backupHoldsRome;
    bool operator==(const Installed&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Installed& i) {
        os << testing::PrintToString(i.status);
        for (const std::wstring& file : i.files)
            os << ' ' << testing::PrintToString(file);
        return os << " library " << i.libraryHoldsRome << " backup " << i.backupHoldsRome;
    }
};

struct GuardCase {
    const char* name;
    GuardAnswer answer;
    // The scripted names for the new-library prompt, one per prompt.
    std::deque<std::optional<std::wstring>> names;
    Installed expected;
};

// Install adds scenery.old, which holds the scenery.cfg that was replaced.
const std::vector<std::wstring> kFilesAfterInstall{L"scenery.cfg", L"America.cbi", L"Europe.cbi",
                                                   L"scenery.old"};

// scenery.cfg holds Rome, which Europe.cbi lacks. The backup holds Rome whenever the install goes
// ahead, and the library holds it only under AddToLibrary.
const GuardCase kGuardCases[] = {
    {"AddThemToThisLibrary",
     GuardAnswer::AddToLibrary,
     {},
     {L"scenery.cfg is Europe.cbi", kFilesAfterInstall, true, true}},
    {"SaveSceneryCfgAsANewLibrary",
     GuardAnswer::SaveAsNewLibrary,
     {L"Rome trip"},
     {L"scenery.cfg is Europe.cbi",
      {L"scenery.cfg", L"America.cbi", L"Europe.cbi", L"Rome trip.cbi", L"scenery.old"},
      false,
      true}},
    {"InstallAnyway",
     GuardAnswer::InstallAnyway,
     {},
     {L"scenery.cfg is Europe.cbi", kFilesAfterInstall, false, true}},
    {"Cancel",
     GuardAnswer::Cancel,
     {},
     {L"scenery.cfg is no library: 1 area in it no library holds",
      {L"scenery.cfg", L"America.cbi", L"Europe.cbi"},
      false,
      false}},
};

class Guard : public EditorTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(Guard, ListsTheAreasAndDoesWhatThePlayerChose) {
    desktop.guardAnswers = {GetParam().answer};
    desktop.libraryNames = GetParam().names;
    OpenOn(kEuropeIndex).Install();
    // A missing file counts as not holding Rome.
    const auto holdsRome = [&](const std::wstring& path) {
        return files.Exists(path) && files.Bytes(path).find("Rome") != std::string::npos;
    };
    EXPECT_EQ((Installed{editor->Status(), FileNames(), holdsRome(kEurope),
                         holdsRome(kFolder + L"\\scenery.old")}),
              GetParam().expected);
    // The guard lists Rome alone, with its folder.
    EXPECT_EQ(desktop.guardAreas, std::vector<std::wstring>{L"\"Rome\" (Addon Scenery\\Rome)"});
}

INSTANTIATE_TEST_SUITE_P(, Guard, testing::ValuesIn(kGuardCases), RowName);

// America.cbi copied from a scenery.cfg in which FS9's Scenery Library put Chicago below World.
const std::string kAmericaCopy = Library({Area(1, "World", "Scenery\\World", false, 2),
                                          Area(2, "Chicago", "Addon Scenery\\Chicago", true, 1)});

struct LayerOrderCase {
    const char* name;
    LayerOrderAnswer answer;
    // Chicago's Layer=1 ranks it under World's Layer=2, although Chicago comes later in the file.
    std::string library; // America.cbi afterwards
    std::string config;  // scenery.cfg afterwards
};

// PutInLayerOrder rewrites America.cbi with Chicago first, and installs it numbered 1 and 2.
// InstallInFileOrder leaves the library as it is and installs World at Layer 1 and Chicago at 2.
// Cancel writes nothing.
const LayerOrderCase kLayerOrderCases[] = {
    {"PutItInLayerOrder", LayerOrderAnswer::PutInLayerOrder,
     Library({Area(2, "Chicago", "Addon Scenery\\Chicago", true, 1),
              Area(1, "World", "Scenery\\World", false, 2)}),
     Library({Area(1, "Chicago", "Addon Scenery\\Chicago", true, 1),
              Area(2, "World", "Scenery\\World", false, 2)})},
    {"InstallInFileOrder", LayerOrderAnswer::InstallInFileOrder, kAmericaCopy,
     Library({Area(1, "World", "Scenery\\World", false, 1),
              Area(2, "Chicago", "Addon Scenery\\Chicago", true, 2)})},
    {"Cancel", LayerOrderAnswer::Cancel, kAmericaCopy, kEuropeText},
};

class LayerOrderQuestion : public EditorTest, public testing::WithParamInterface<LayerOrderCase> {};

TEST_P(LayerOrderQuestion, InstallAsksAndDoesWhatThePlayerChose) {
    // scenery.cfg holds only Europe's areas.
    files.AddFile(kConfig, kEuropeText);
    files.AddFile(kAmerica, kAmericaCopy);
    desktop.layerOrderAnswers = {GetParam().answer};
    OpenOn(kAmericaIndex).Install();
    EXPECT_EQ(desktop.questions,
              std::vector<std::wstring>{
                  L"The Layer= values of America.cbi order its areas otherwise than the file does, "
                  L"as in a copy of scenery.cfg. Installing it in file order would change the "
                  L"priority of 2 areas."});
    EXPECT_EQ(desktop.errors, std::vector<std::wstring>{});
    EXPECT_EQ(files.Bytes(kAmerica), GetParam().library);
    EXPECT_EQ(files.Bytes(kConfig), GetParam().config);
}

INSTANTIATE_TEST_SUITE_P(, LayerOrderQuestion, testing::ValuesIn(kLayerOrderCases), RowName);

TEST_F(EditorTest, InstallSwitchesAndShowsTheNewState) {
    files.AddFile(kConfig, kEuropeText);
    // America.cbi is installed over Europe's scenery.cfg, which has no area outside the libraries.
    OpenOn(kAmericaIndex).Install();
    EXPECT_EQ((std::tuple{editor->Status(), editor->Files()[kAmericaIndex].Label(),
                          editor->Notice(), SelectedName()}),
              (std::tuple{std::wstring(L"scenery.cfg is America.cbi"),
                          std::wstring(L"America.cbi (installed)"),
                          std::wstring(L"Installed America.cbi as scenery.cfg, original file "
                                       L"saved as scenery.old"),
                          std::wstring(L"America.cbi")}));
}

// --- History.

TEST_F(EditorTest, HistoryRestoresTheChosenEntry) {
    // Two entries that both point at kEntry. Only the index passed to restoreHistory tells them
    // apart.
    const std::vector<EditorHistoryEntry> entries{
        {L"2024-05-01 10:00", L"Europe.cbi", 3, kEntry},
        {L"2024-04-30 09:00", L"no library (1 area)", 4, kEntry}};
    std::vector<std::size_t> restored;
    operations.listHistory = [&](const std::wstring&) {
        return entries;
    };
    // Records each index it is asked to restore.
    operations.restoreHistory = [&](const std::wstring&, std::size_t entry, bool, bool) {
        restored.push_back(entry);
    };
    // Picks the second entry, so index 1 must reach restoreHistory.
    desktop.historyPicks = {1};
    Open().ShowHistory();
    EXPECT_EQ((std::tuple{desktop.historyShown, restored}),
              (std::tuple{entries, std::vector<std::size_t>{1}}));
}

// A library's entry goes back as that library, with none of an install's questions.
TEST_F(EditorTest, HistoryPutsALibraryEntryBackAsThatLibrary) {
    const std::vector<EditorHistoryEntry> entries{
        {L"2024-05-01 10:00", L"Europe.cbi", 3, kEntry, L"Europe.cbi"}};
    std::vector<std::tuple<std::size_t, bool, bool>> restored;
    operations.listHistory = [&](const std::wstring&) {
        return entries;
    };
    operations.restoreHistory = [&](const std::wstring&, std::size_t entry, bool drop,
                                    bool pastNewScenery) {
        restored.emplace_back(entry, drop, pastNewScenery);
    };
    desktop.historyPicks = {0};
    Open().ShowHistory();
    // The flags recorded for a library's entry.
    EXPECT_EQ(restored, (std::vector<std::tuple<std::size_t, bool, bool>>{{0, false, true}}));
    EXPECT_EQ(editor->Notice(), L"Restored Europe.cbi of 2024-05-01 10:00");
}

// The history as the files make it: what the kept scenery.cfg was, in the console program's words.
TEST_F(EditorTest, HistorySaysWhatEachKeptFileWas) {
    // The real listing over the files, in place of SetUp's stub. The restore stub stays.
    operations.listHistory = FileEditorOperations(files).listHistory;
    // Rome makes the guard ask, and InstallAnyway goes ahead.
    desktop.guardAnswers = {GuardAnswer::InstallAnyway};
    OpenOn(kEuropeIndex).Install();
    // Closes the history without picking an entry, so nothing is restored.
    desktop.historyPicks = {std::nullopt};
    editor->ShowHistory();
    ASSERT_EQ(desktop.historyShown.size(), 1u);
    // The one entry is the scenery.cfg the install replaced, which held Rome.
    EXPECT_EQ(desktop.historyShown[0].what, L"scenery.cfg (no library), 1 not in any library");
}

// --- Errors: shown with their file, and nothing changes.

struct ErrorCase {
    const char* name;
    std::function<void(MemoryFileSystem&, EditorOperations&)> arrange;
    std::function<void(EditorState&)> act;
    std::wstring error;
    std::vector<std::wstring> titles; // as the list showed them before the error
    bool modified;
};

const std::vector<std::wstring> kEuropeTitles{L"Paris", L"Alps", L"World"};

const ErrorCase kErrorCases[] = {
    {"ALibraryThatCannotBeRead",
     [](MemoryFileSystem& files, EditorOperations&) { files.Hold(kAmerica, 0); },
     [](EditorState& e) { e.SelectFile(kAmericaIndex); },
     L"Cannot read C:\\FS9\\America.cbi: I/O error 32: another program has it open; close it, "
     L"then try again.",
     kEuropeTitles, false},
    {"AFileThatIsNoLibrary",
     [](MemoryFileSystem& files, EditorOperations&) {
         // Text with no section, which the editor rejects when it reads the file.
         files.AddFile(kAmerica, "just some notes\r\n");
     },
     [](EditorState& e) { e.SelectFile(kAmericaIndex); },
     L"C:\\FS9\\America.cbi holds no [Area] section.", kEuropeTitles, false},
    {"ASaveThatFails",
     [](MemoryFileSystem&, EditorOperations& operations) {
         operations.writeLibrary = [](const std::wstring&, const std::wstring&, const std::string&,
                                      const std::optional<LibraryStamp>&) -> LibraryStamp {
             // The shown error gets a full stop appended.
             throw Error("Cannot write C:\\FS9\\Europe.cbi: I/O error 112");
         };
     },
     [](EditorState& e) {
         e.Remove({0});
         e.Save();
     },
     L"Cannot write C:\\FS9\\Europe.cbi: I/O error 112.",
     {L"Alps", L"World"},
     true},
    {"ASaveThatMeetsAFullDisk",
     [](MemoryFileSystem&, EditorOperations& operations) {
         operations.writeLibrary = [](const std::wstring&, const std::wstring&, const std::string&,
                                      const std::optional<LibraryStamp>&) -> LibraryStamp {
             // The error shown carries advice as well as the code.
             RaiseIoError(kErrorDiskFull);
         };
     },
     [](EditorState& e) {
         e.Remove({0});
         e.Save();
     },
     L"I/O error 112: the disk is full; free some space on it, then try again.",
     {L"Alps", L"World"},
     true},
};

class Errors : public EditorTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, AreShownAndChangeNothing) {
    GetParam().arrange(files, operations);
    GetParam().act(OpenOn(kEuropeIndex));
    // Europe stays selected, with its rows and its unsaved state just as before the failure.
    EXPECT_EQ((std::tuple{desktop.errors, SelectedName(), Titles(), editor->Modified()}),
              (std::tuple{std::vector<std::wstring>{GetParam().error}, std::wstring(L"Europe.cbi"),
                          GetParam().titles, GetParam().modified}));
    // Each case expects one error and takes it off here, so TearDown's check for none passes.
    desktop.errors.clear();
}

INSTANTIATE_TEST_SUITE_P(, Errors, testing::ValuesIn(kErrorCases), RowName);

} // namespace
