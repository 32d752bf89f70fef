// What the editor tells of the areas' contents: the scan behind the window through its mailbox,
// the Airports and Problem columns, the details pane, the Airports dialog's rows and the map's
// airports, and how edits change them from memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "editorfakes.h"
#include "support/bglwriter.h"
#include "support/memoryfilesystem.h"
#include "ui/editor/contentscan.h"
#include "ui/editor/editorstate.h"

namespace {

const std::wstring kFolder = L"C:\\FS9";
const std::wstring kCachePlace = kFolder + L"\\sceneryswitch contents.cache";

std::string Area(int number, const std::string& title, const std::string& local,
                 bool active = true) {
    return "[Area.00" + std::to_string(number) + "]\r\nTitle=" + title + "\r\nLocal=" + local +
           "\r\nLayer=" + std::to_string(number) + "\r\nActive=" + (active ? "TRUE" : "FALSE") +
           "\r\n\r\n";
}

// A library whose top area, Zurich (priority 1), holds LSZH 8 m higher than Alps (priority 2),
// which also holds a file built for FSX; World (priority 3) holds a damaged file. Off sits
// between them, switched off, with its own copy of LSZH.
const std::string kLibrary =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n" + Area(1, "World", "Scenery\\World") +
    Area(2, "Off", "Addon Scenery\\Off", false) + Area(3, "Alps", "Addon Scenery\\Alps") +
    Area(4, "Zurich", "Addon Scenery\\Zurich");

class EditorContentsTest : public testing::Test {
protected:
    void SetUp() override {
        files.AddFile(kFolder + L"\\scenery.cfg", kLibrary);
        files.AddFile(kFolder + L"\\Europe.cbi", kLibrary);
        files.AddFile(kFolder + L"\\Scenery\\World\\scenery\\world.bgl", "not a scenery file");
        files.AddFile(
            kFolder + L"\\Addon Scenery\\Alps\\scenery\\AF2_LSZH.bgl",
            WriteAirportBgl({{"LSZH", 47.4647, 8.5492, 432}, {"LSZB", 46.9141, 7.4971, 510}}));
        files.AddFile(kFolder + L"\\Addon Scenery\\Alps\\scenery\\LSGK_fsx.bgl",
                      WriteAirportBgl({{"LSGK", 46.4875, 7.2508, 1010, 0x003C}}));
        files.AddFile(kFolder + L"\\Addon Scenery\\Off\\scenery\\LSZH.bgl",
                      WriteAirportBgl({{"LSZH", 47.4647, 8.5492, 432}}));
        files.AddFile(kFolder + L"\\Addon Scenery\\Zurich\\scenery\\AF2_LSZH.bgl",
                      WriteAirportBgl({{"LSZH", 47.4647, 8.5492, 440}}));
        editor.emplace(desktop, FileEditorOperations(files), files);
        editor->Open(kFolder);
        editor->SelectFile(1); // Europe.cbi
    }
    void TearDown() override { EXPECT_EQ(desktop.errors, std::vector<std::wstring>{}); }

    // Runs the scan the window runs behind it, here on this thread, and takes in its mail.
    ContentScanMailbox::Mail Scan() {
        const std::vector<std::wstring> wanted = editor->ContentsWanted();
        ContentScanMailbox mailbox([] {});
        RunContentScan(files, wanted, {kCachePlace}, mailbox);
        ContentScanMailbox::Mail mail = mailbox.Take();
        for (auto& [folder, contents] : mail.areas)
            editor->TakeContents(folder, std::move(contents));
        editor->ContentsUnasked(wanted);
        editor->UpdateContents();
        return mail;
    }
    std::vector<std::optional<std::size_t>> AirportsColumn() const {
        std::vector<std::optional<std::size_t>> column;
        for (std::size_t row = 0; row < editor->RowCount(); ++row)
            column.push_back(editor->RowAirports(row));
        return column;
    }
    std::vector<std::wstring> ProblemColumn() const {
        std::vector<std::wstring> column;
        for (std::size_t row = 0; row < editor->RowCount(); ++row)
            column.push_back(editor->RowProblemText(row));
        return column;
    }
    // Where the map puts LSZH: the priority of the area whose copy shows, and the copies.
    std::pair<std::size_t, unsigned> MapLszh() const {
        for (const MapAirport& airport : editor->MapAirports())
            if (airport.ident == L"LSZH")
                return {airport.area, airport.copies};
        return {0, 0};
    }

    // Everything the answers say of the shown file, row by row, then the airports.
    static std::vector<std::wstring> Answers(const EditorState& state) {
        std::vector<std::wstring> lines;
        for (std::size_t row = 0; row < state.RowCount(); ++row) {
            const std::optional<std::size_t> airports = state.RowAirports(row);
            lines.push_back(state.Row(row).title + L" | " +
                            (airports ? std::to_wstring(*airports) : L"-") + L" | " +
                            state.RowProblemText(row));
            for (const ContentsLine& line : state.RowDetails(row))
                lines.push_back(L"  " + line.label + L": " + line.text +
                                (line.area ? L" @" + std::to_wstring(*line.area) : L""));
        }
        for (const AirportCopyRow& copy : state.FindAirports(L"", false))
            lines.push_back(copy.ident + L" " + std::to_wstring(copy.priority) + L" " + copy.title +
                            (copy.shown ? L" shown" : L""));
        for (const MapAirport& airport : state.MapAirports())
            lines.push_back(L"map " + airport.ident + L" " + std::to_wstring(airport.area) + L" " +
                            airport.areaTitle);
        return lines;
    }
    // The answers of a new editor that reads the folder and file `index` as they are on disk.
    std::vector<std::wstring> FreshAnswers(std::size_t index) {
        ScriptedEditorDesktop quiet;
        EditorState fresh(quiet, FileEditorOperations(files), files);
        fresh.Open(kFolder);
        fresh.SelectFile(index);
        const std::vector<std::wstring> wanted = fresh.ContentsWanted();
        ContentScanMailbox mailbox([] {});
        RunContentScan(files, wanted, {kCachePlace}, mailbox);
        for (auto& [folder, contents] : mailbox.Take().areas)
            fresh.TakeContents(folder, std::move(contents));
        fresh.UpdateContents();
        EXPECT_EQ(quiet.errors, std::vector<std::wstring>{});
        return Answers(fresh);
    }

    MemoryFileSystem files;
    ScriptedEditorDesktop desktop;
    std::optional<EditorState> editor;
};

TEST_F(EditorContentsTest, TheColumnsSayWhatEachAreaHoldsAndWhichCopyWins) {
    EXPECT_EQ(AirportsColumn(), std::vector<std::optional<std::size_t>>(4)) << "nothing read yet";
    const ContentScanMailbox::Mail mail = Scan();
    EXPECT_TRUE(mail.finished);
    EXPECT_EQ(mail.error, L"");
    EXPECT_EQ(mail.areas.size(), 4u) << "the area that is off too, for when it is turned on";
    EXPECT_EQ(mail.done, 5u);
    EXPECT_EQ(mail.total, 5u);

    EXPECT_EQ(AirportsColumn(), (std::vector<std::optional<std::size_t>>{1, 3, 1, 0}));
    EXPECT_EQ(ProblemColumn(),
              (std::vector<std::wstring>{
                  L"LSZH copies differ in elevation by 8.0 m; shows LSZH over 1 lower copy",
                  L"LSGK_fsx.bgl is built for FSX; LSZH copies differ in elevation by 8.0 m; "
                  L"1 more",
                  L"", // off: FS9 does not load it
                  L"world.bgl is damaged"}));
    EXPECT_EQ(MapLszh(), (std::pair<std::size_t, unsigned>{1, 2}));
    EXPECT_EQ(editor->ContentsWanted(), std::vector<std::wstring>{}) << "each folder read once";
}

TEST_F(EditorContentsTest, EditsChangeTheWinnerFromMemory) {
    Scan();
    // The files go; the answers come from what the scan read.
    files.Remove(kFolder + L"\\Addon Scenery\\Zurich\\scenery\\AF2_LSZH.bgl");
    files.Remove(kFolder + L"\\Addon Scenery\\Off\\scenery\\LSZH.bgl");

    editor->ToggleActive({0}); // Zurich off
    EXPECT_TRUE(editor->UpdateContents());
    EXPECT_EQ(MapLszh(), (std::pair<std::size_t, unsigned>{2, 1}));
    EXPECT_EQ(editor->RowProblemText(1), L"LSGK_fsx.bgl is built for FSX");

    editor->ToggleActive({2}); // Off on: its copy, loaded before Alps, is hidden by it
    editor->UpdateContents();
    EXPECT_EQ(editor->RowProblemText(2), L"LSZH hidden by Alps (priority 2)");
    EXPECT_EQ(MapLszh(), (std::pair<std::size_t, unsigned>{2, 2}));

    editor->MoveUp({2}); // Off above Alps: its copy now wins
    editor->UpdateContents();
    EXPECT_EQ(MapLszh(), (std::pair<std::size_t, unsigned>{2, 2}));
    EXPECT_EQ(editor->Row(1).title, L"Off");
    EXPECT_EQ(editor->RowProblemText(1), L"shows LSZH over 1 lower copy");
    EXPECT_FALSE(editor->UpdateContents()) << "nothing changed since";
    EXPECT_EQ(editor->ContentsWanted(), std::vector<std::wstring>{});
}

TEST_F(EditorContentsTest, TheDetailsPaneListsFilesAirportsSectionsAndTheSimulator) {
    Scan();
    const std::vector<ContentsLine> alps = editor->RowDetails(1);
    ASSERT_GE(alps.size(), 9u);
    EXPECT_TRUE(alps[0].heading);
    EXPECT_EQ(alps[0].label, L"Files");
    EXPECT_EQ(alps[1].label, L"AF2_LSZH.bgl");
    EXPECT_EQ(alps[2].label, L"LSGK_fsx.bgl");
    EXPECT_NE(alps[2].text.find(L"fsx"), std::wstring::npos);
    EXPECT_EQ(alps[3], (ContentsLine{L"Airports", L"3", true, {}}));
    EXPECT_EQ(alps[4], (ContentsLine{L"LSZH",
                                     L"47.4647, 8.5492, 432.0 m: hidden by Zurich (priority 1), "
                                     L"AF2_LSZH.bgl",
                                     false, std::size_t(1)}))
        << "a double-click selects the area whose copy shows";
    EXPECT_EQ(alps[5], (ContentsLine{L"LSZB", L"46.9141, 7.4971, 510.0 m: this copy shows", false,
                                     std::size_t(2)}));
    EXPECT_EQ(alps[6].label, L"LSGK");
    EXPECT_EQ(alps[6].area, std::nullopt);
    EXPECT_EQ(alps[7], (ContentsLine{L"Sections", L"", true, {}}));
    EXPECT_EQ(alps[8], (ContentsLine{L"airport", L"2", false, {}}));
    const auto built = std::find_if(alps.begin(), alps.end(), [](const ContentsLine& line) {
        return line.label == L"Built for";
    });
    ASSERT_NE(built, alps.end());
    EXPECT_EQ(built->text, L"fs9 (1 file), fsx (1 file)");

    const std::vector<ContentsLine> world = editor->RowDetails(3);
    EXPECT_TRUE(std::any_of(world.begin(), world.end(), [](const ContentsLine& line) {
        return line.label == L"damaged" && line.text.rfind(L"world.bgl (", 0) == 0;
    }));
}

TEST_F(EditorContentsTest, TheAirportsDialogListsCopiesInLoadOrder) {
    Scan();
    const auto rows = [&](const std::wstring& text, bool conflictsOnly) {
        std::vector<std::wstring> lines;
        for (const AirportCopyRow& row : editor->FindAirports(text, conflictsOnly))
            lines.push_back(row.ident + L" " + std::to_wstring(row.priority) + L" " + row.file +
                            L" " + row.builtFor + (row.shown ? L" shown" : L""));
        return lines;
    };
    EXPECT_EQ(rows(L"lsz", false), (std::vector<std::wstring>{L"LSZB 2 AF2_LSZH.bgl fs9 shown",
                                                              L"LSZH 2 AF2_LSZH.bgl fs9",
                                                              L"LSZH 1 AF2_LSZH.bgl fs9 shown"}));
    EXPECT_EQ(rows(L"", true), (std::vector<std::wstring>{L"LSZH 2 AF2_LSZH.bgl fs9",
                                                          L"LSZH 1 AF2_LSZH.bgl fs9 shown"}));
    EXPECT_EQ(rows(L"GK", false), (std::vector<std::wstring>{L"LSGK 2 LSGK_fsx.bgl fsx"}));
    EXPECT_EQ(rows(L"", false).size(), 4u) << "nothing typed lists every airport";
    EXPECT_EQ(editor->RowOfPriority(2), std::optional<std::size_t>(1));
    editor->SetFilter(L"zur");
    EXPECT_EQ(editor->RowOfPriority(2), std::nullopt) << "the filter hides Alps";
}

TEST_F(EditorContentsTest, ACancelledScanLeavesItsFoldersToAsk) {
    const std::vector<std::wstring> wanted = editor->ContentsWanted();
    EXPECT_EQ(wanted.size(), 4u);
    EXPECT_EQ(wanted.back(), kFolder + L"\\Addon Scenery\\Off") << "an area that is off last";
    int wakes = 0;
    ContentScanMailbox mailbox([&] { ++wakes; });
    mailbox.Cancel();
    RunContentScan(files, wanted, {kCachePlace}, mailbox);
    const ContentScanMailbox::Mail mail = mailbox.Take();
    EXPECT_EQ(wakes, 1) << "one wake until the window takes the mail";
    EXPECT_TRUE(mail.finished);
    EXPECT_TRUE(mail.areas.empty());
    editor->ContentsUnasked(wanted);
    EXPECT_EQ(editor->ContentsWanted(), wanted);
}

TEST_F(EditorContentsTest, AFileThatCannotBeReadIsAProblemAndTheScanGoesOn) {
    const std::wstring held = kFolder + L"\\Addon Scenery\\Zurich\\scenery\\AF2_LSZH.bgl";
    const FileHandle handle = files.Hold(held, 0); // another program's, sharing nothing
    const ContentScanMailbox::Mail mail = Scan();
    files.Release(handle);
    EXPECT_EQ(mail.error, L"");
    EXPECT_EQ(editor->RowProblemText(0), L"cannot read AF2_LSZH.bgl");
    EXPECT_EQ(editor->RowAirports(1), std::optional<std::size_t>(3));
    std::size_t rowsWithProblems = 0;
    for (std::size_t row = 0; row < editor->RowCount(); ++row)
        rowsWithProblems += !editor->RowProblemText(row).empty();
    EXPECT_GT(rowsWithProblems, 0u);
    EXPECT_EQ(editor->Footer().problems, rowsWithProblems) << "the footer counts what rows show";
    EXPECT_EQ(MapLszh(), (std::pair<std::size_t, unsigned>{2, 1}));
}

TEST_F(EditorContentsTest, AfterEditsAndChangesOnDiskTheAnswersAreThoseOfAFreshRead) {
    Scan();
    // Each edit saved, so that a fresh editor reads what this one shows.
    const auto same = [&](const char* step) {
        editor->UpdateContents();
        if (editor->Modified())
            editor->Save();
        EXPECT_EQ(Answers(*editor), FreshAnswers(1)) << step;
    };
    editor->ToggleActive({2}); // Off on
    same("an area turned on");
    editor->MoveUp({2});
    same("moved above Alps");
    editor->Remove({0});
    same("the top area removed");
    editor->Undo();
    same("undone");
    editor->Redo();
    editor->Undo();
    same("redone and undone");

    // Outside the editor, Zurich gets another title in the same folder, and Alps another folder.
    std::string changed = kLibrary;
    changed.replace(changed.find("Title=Zurich"), 12, "Title=Z\xFCrich Intl");
    changed.replace(changed.find("Addon Scenery\\Alps"), 19, "Addon Scenery\\Off");
    files.AddFile(kFolder + L"\\Europe.cbi", changed);
    editor->Refresh();
    same("titles and folders changed on disk");
    EXPECT_EQ(editor->FindAirports(L"LSZH", false).back().title, L"Z\u00FCrich Intl");

    // Another file with the same folders under the old titles, and back.
    editor->SelectFile(0);
    editor->UpdateContents();
    EXPECT_EQ(Answers(*editor), FreshAnswers(0)) << "scenery.cfg";
    EXPECT_EQ(editor->FindAirports(L"LSZH", false).back().title, L"Zurich");
    editor->SelectFile(1);
    same("the library again");
}

} // namespace
