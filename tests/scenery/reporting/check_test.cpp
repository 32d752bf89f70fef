#include "scenery/reporting/check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/errorof.h"
#include "support/tempfolder.h"

namespace {

// A simulator folder with some area folders, and a library that names each kind of problem, with
// the line ends, key spellings, stray CR and Ctrl-Z that the renumbering accepts too.
struct CheckFixture {
    CheckFixture() {
        for (const wchar_t* made :
             {L"Scenery\\World\\scenery", L"Addon Scenery\\EGLL", L"Addon Scenery\\Alps\\scenery"})
            std::filesystem::create_directories(sim / made);
        std::filesystem::create_directories(elsewhere / L"Far\\scenery");
        const std::string farAway = ToUtf8(elsewhere / L"Far");
        WriteFileBytes(
            Library(),
            std::string("[General]\r\nTitle=FS9 World Scenery\r\nLocal=not an area\r\n\r\n"
                        "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
                        "\n[area.002]\ntitle = Addon Airport\nlocal = Addon Scenery\\EGLL\n"
                        "[AREA.003]\r\nTitle=Gone Airfield\r\nActive=FALSE\r\n"
                        "Lo\rcal=Addon Scenery\\Gone\r\n"
                        "[Area.004]\r\nTitle=World again\r\nLocal=scenery\\WORLD\\..\\world\r\n"
                        "[Area.005]\r\nTitle=No folder\r\nLayer=5\r\n"
                        "[Area.006]\r\nTitle=Far away\r\nActive=TRUE\r\nLocal=") +
                farAway +
                "\r\n"
                "[Area.007]\r\nTITLE=Alps\r\nLOCAL=Addon Scenery/Alps/\r\n"
                "[Area.008]\r\nTitle=Far and gone\r\nLocal=" +
                farAway +
                "\\Missing\r\n"
                "\x1a[Area.009]\r\nTitle=After the end\r\nLocal=Nowhere\r\n");
    }
    std::wstring Library() const { return sim / L"library.cbi"; }

    TempFolder sim{L"sceneryswitch-check"};
    TempFolder elsewhere{L"sceneryswitch-elsewhere"};
};

TEST(Check, ReportsEachKindOfBrokenArea) {
    CheckFixture fixture;
    const CheckReport report =
        CheckSceneryLibrary(SystemFileSystem(), fixture.sim.Path(), fixture.Library());

    std::vector<std::wstring> lines = report.fileProblems;
    for (const AreaProblem& problem : report.problems)
        lines.push_back(DescribeProblem(problem));
    lines.push_back(DescribeSummary(report));
    const std::vector<std::wstring> expected = {
        L"library.cbi has an end-of-file mark (Ctrl-Z) in line 33, inside area 8: 1 area after it "
        L"would be lost; remove the mark in a text editor",
        L"[area.002] \"Addon Airport\": Local=Addon Scenery\\EGLL has no scenery subfolder",
        L"[AREA.003] \"Gone Airfield\" (inactive): Local=Addon Scenery\\Gone does not exist",
        L"[Area.004] \"World again\": Local=scenery\\WORLD\\..\\world is the same folder as in "
        L"[Area.001]",
        L"[Area.005] \"No folder\": no Local= folder",
        L"[Area.008] \"Far and gone\": Local=" + (fixture.elsewhere / L"Far") +
            L"\\Missing does not exist",
        L"8 areas, 6 problems",
    };
    EXPECT_EQ(lines, expected);
}

TEST(Check, ASoundLibraryHasNoProblems) {
    CheckFixture fixture;
    WriteFileBytes(fixture.Library(), "[Area.001]\r\nLocal=Scenery\\World\r\n");
    const CheckReport report =
        CheckSceneryLibrary(SystemFileSystem(), fixture.sim.Path(), fixture.Library());
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(DescribeSummary(report), L"1 area, no problems");
}

TEST(Check, NotesAreNoProblems) {
    CheckFixture fixture;
    std::string text = "\xef\xbb\xbf[General]\r\n";
    for (int area = 1; area <= kMostActiveAreas + 2; ++area)
        text += "[Area." + std::to_string(area) + "]\r\nActive=" + (area == 1 ? "FALSE" : "TRUE") +
                "\r\n";
    WriteFileBytes(fixture.Library(), text);
    const CheckReport report =
        CheckSceneryLibrary(SystemFileSystem(), fixture.sim.Path(), fixture.Library());
    const std::vector<std::wstring> notes = {
        L"Note: library.cbi is UTF-8 text; it is read, and installed, as its ANSI form, which FS9 "
        L"reads",
        L"Note: 332 areas are active; FS9 is reported to load at most 331 layers and then to "
        L"ignore their order, loading for certain only the areas marked Required=TRUE"};
    EXPECT_EQ(report.notes, notes);
    EXPECT_TRUE(report.fileProblems.empty());
    EXPECT_EQ(DescribeSummary(report), L"333 areas, 333 problems"); // each without Local=
}

TEST(Check, ANonLibraryIsAProblem) {
    CheckFixture fixture;
    WriteFileBytes(fixture.Library(), "");
    const CheckReport report =
        CheckSceneryLibrary(SystemFileSystem(), fixture.sim.Path(), fixture.Library());
    EXPECT_EQ(report.fileProblems,
              std::vector<std::wstring>{
                  L"library.cbi is empty: a scenery library holds at least one [Area] section"});
    EXPECT_EQ(DescribeSummary(report), L"0 areas, 1 problem");
}

// Old Mac line ends read as one line: said as what they are, not as a file without areas.
TEST(Check, LineEndsOfCrAloneAreAProblem) {
    CheckFixture fixture;
    WriteFileBytes(fixture.Library(), "[General]\rTitle=x\r[Area.001]\rTitle=A\r[Area.002]\r");
    const CheckReport report =
        CheckSceneryLibrary(SystemFileSystem(), fixture.sim.Path(), fixture.Library());
    EXPECT_EQ(report.fileProblems,
              std::vector<std::wstring>{
                  L"library.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 "
                  L"reads as one long line; save it with Windows line ends (CR LF)"});
}

TEST(Check, AMissingLibraryIsAnError) {
    CheckFixture fixture;
    EXPECT_EQ(ErrorOf([&] {
                  CheckSceneryLibrary(SystemFileSystem(), fixture.sim.Path(),
                                      fixture.sim / L"gone.cbi");
              }),
              "File not found");
}

} // namespace
