#include "scenery/format/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/errorof.h"
#include "support/namedrows.h"

namespace {

// A small library: a head, an area with Active=TRUE, one without Active=, and the last, the
// highest priority, with Active=FALSE. Each section holds its trailing blank line.
const std::string kHead = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
const std::string kWorld = "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
                           "Active=TRUE\r\n\r\n";
const std::string kParis = "[Area.005]\r\nTitle=Paris\r\nLocal=Addon Scenery\\LFPG\r\n"
                           "Layer=5\r\n\r\n";
const std::string kRome = "[Area.003]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=3\r\n"
                          "Active=FALSE\r\n";
const std::string kLibrary = kHead + kWorld + kParis + kRome;

std::string Lf(std::string text) {
    std::erase(text, '\r');
    return text;
}

struct EditCase {
    const char* name;
    std::string before;
    std::function<void(LibraryDocument&)> edit;
    std::string after; // the whole text afterwards
};

const EditCase kEditCases[] = {
    {"DisableAnAreaWithActive", kLibrary, [](LibraryDocument& d) { d.SetActive(0, false); },
     kHead +
         "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=FALSE\r\n\r\n" +
         kParis + kRome},
    {"DisableAddsActiveAfterTheHeader", kLibrary, [](LibraryDocument& d) { d.SetActive(1, false); },
     kHead + kWorld + "[Area.005]\r\nActive=FALSE\r\nTitle=Paris\r\n" +
         "Local=Addon Scenery\\LFPG\r\nLayer=5\r\n\r\n" + kRome},
    {"EnableAnInactiveArea", kLibrary, [](LibraryDocument& d) { d.SetActive(2, true); },
     kHead + kWorld + kParis +
         "[Area.003]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=3\r\nActive=TRUE\r\n"},
    {"EnableAnActiveAreaChangesNothing", kLibrary,
     [](LibraryDocument& d) {
         d.SetActive(0, true);
         d.SetActive(1, true);
     },
     kLibrary},
    {"DisableKeepsTheKeysSpelling", kHead + "[Area.001]\r\n active = yes \r\n",
     [](LibraryDocument& d) { d.SetActive(0, false); },
     kHead + "[Area.001]\r\n active = FALSE \r\n"},
    {"RemoveTheFirst", kLibrary, [](LibraryDocument& d) { d.Remove(0); }, kHead + kParis + kRome},
    {"RemoveTheMiddle", kLibrary, [](LibraryDocument& d) { d.Remove(1); }, kHead + kWorld + kRome},
    {"RemoveTheLast", kLibrary, [](LibraryDocument& d) { d.Remove(2); }, kHead + kWorld + kParis},
    {"MoveToTheTop", kLibrary, [](LibraryDocument& d) { d.Move(0, 2); },
     kHead + kParis + kRome + kWorld},
    {"MoveToTheBottom", kLibrary, [](LibraryDocument& d) { d.Move(2, 0); },
     kHead + kRome + kWorld + kParis},
    {"MoveAboveTheNext", kLibrary, [](LibraryDocument& d) { d.Move(0, 1); },
     kHead + kParis + kWorld + kRome},
    {"MoveBelowTheOneBefore", kLibrary, [](LibraryDocument& d) { d.Move(2, 1); },
     kHead + kWorld + kRome + kParis},
    {"LfOnlyLinesStayLf", Lf(kLibrary),
     [](LibraryDocument& d) {
         d.SetActive(1, false);
         d.Move(1, 0);
     },
     Lf(kHead +
        "[Area.005]\r\nActive=FALSE\r\nTitle=Paris\r\nLocal=Addon Scenery\\LFPG\r\n"
        "Layer=5\r\n\r\n" +
        kWorld + kRome)},
    {"MixedLineEndsTakeCrLf", Lf(kHead + kParis) + kRome,
     [](LibraryDocument& d) { d.SetActive(0, false); },
     Lf(kHead) + "[Area.005]\nActive=FALSE\r\nTitle=Paris\nLocal=Addon Scenery\\LFPG\nLayer=5\n\n" +
         kRome},
    {"AMovedLastLineGetsItsEnd", kHead + kWorld + kParis + "[Area.003]\r\nTitle=Rome",
     [](LibraryDocument& d) { d.Move(2, 0); },
     kHead + "[Area.003]\r\nTitle=Rome\r\n" + kWorld + kParis},
    {"AFollowedLastLineGetsItsEnd", kHead + kWorld + "[Area.003]\r\nTitle=Rome",
     [](LibraryDocument& d) { d.Move(0, 1); }, kHead + "[Area.003]\r\nTitle=Rome\r\n" + kWorld},
    {"AnUnendedLastLineStaysUnendedOtherwise", kHead + kWorld + kParis + "[Area.003]\r\nTitle=Rome",
     [](LibraryDocument& d) {
         d.Move(0, 1);
         d.Remove(1);
         d.SetActive(1, false);
     },
     kHead + kParis + "[Area.003]\r\nActive=FALSE\r\nTitle=Rome"},
    {"DisableAnUnendedHeader", kHead + kWorld + "[Area.003]",
     [](LibraryDocument& d) { d.SetActive(1, false); },
     kHead + kWorld + "[Area.003]\r\nActive=FALSE\r\n"},
    {"TheEndMarkStaysAtTheEnd", kLibrary + "\x1a\r\n\x1a",
     [](LibraryDocument& d) {
         d.Move(1, 2);
         d.SetActive(1, true);
     },
     kHead + kWorld +
         "[Area.003]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=3\r\nActive=TRUE\r\n" +
         kParis + "\x1a\r\n\x1a"},
    {"AnotherSectionStaysWhereItIs", kHead + kWorld + "[Other]\r\nKey=1\r\n" + kParis + kRome,
     [](LibraryDocument& d) {
         d.Move(0, 2);
         d.Remove(0);
     },
     kHead + "[Other]\r\nKey=1\r\n" + kRome + kWorld},
    {"AppendTakesTheNextNumberAndTheLineEnds", kLibrary,
     [](LibraryDocument& d) {
         d.Append("[area.2]\nTitle=Oslo\nLocal=Addon Scenery\\ENGM\nLa\ryer=2\n\n\n");
     },
     kLibrary + "\r\n[Area.006]\r\nTitle=Oslo\r\nLocal=Addon Scenery\\ENGM\r\nLayer=6\r\n"},
    {"AppendIntoAnLfLibraryBeforeTheEndMark", Lf(kLibrary) + "\n\x1a",
     [](LibraryDocument& d) { d.Append("[Area.009]\r\nTitle=Oslo\r\n"); },
     Lf(kLibrary) + "\n[Area.006]\nTitle=Oslo\n\n\x1a"},
    {"AppendAfterAnUnendedLine", kHead + kWorld + "[Area.003]\r\nTitle=Rome",
     [](LibraryDocument& d) {
         d.Append("[Area.001]\r\nTitle=Oslo\r\n");
         d.Append("[Area.001]\r\nTitle=Bergen\r\n");
     },
     kHead + kWorld +
         "[Area.003]\r\nTitle=Rome\r\n\r\n[Area.004]\r\nTitle=Oslo\r\n\r\n"
         "[Area.005]\r\nTitle=Bergen\r\n"},
};

// A library whose Layer= values agree with its order, as install and save leave it: a move keeps
// them agreeing, rewriting the fewest Layer= lines it can, and no other line.
std::string Section(int number, const char* title, int layer) {
    return "[Area.00" + std::to_string(number) + "]\r\nTitle=" + title +
           "\r\nLayer=" + std::to_string(layer) + "\r\n\r\n";
}
const std::string kA = Section(1, "A", 1), kB = Section(2, "B", 2), kC = Section(3, "C", 3),
                  kD = Section(4, "D", 4);

const EditCase kLayerCases[] = {
    {"ToTheTopTakesTheNextValue", kHead + kA + kB + kC + kD,
     [](LibraryDocument& d) { d.Move(0, 3); }, kHead + kB + kC + kD + Section(1, "A", 5)},
    {"ToTheBottomPassesTheValuesOn", kHead + kA + kB + kC + kD,
     [](LibraryDocument& d) { d.Move(3, 0); },
     kHead + Section(4, "D", 1) + Section(1, "A", 2) + Section(2, "B", 3) + Section(3, "C", 4)},
    {"PastTheNextSwapsTheirValues", kHead + kA + kB + kC + kD,
     [](LibraryDocument& d) { d.Move(1, 2); },
     kHead + kA + Section(3, "C", 2) + Section(2, "B", 3) + kD},
    {"BetweenValuesWithRoomChangesOneLine",
     kHead + Section(1, "A", 10) + Section(2, "B", 20) + Section(3, "C", 30),
     [](LibraryDocument& d) { d.Move(0, 1); },
     kHead + Section(2, "B", 20) + Section(1, "A", 25) + Section(3, "C", 30)},
    {"ThereAndBackKeepsThemAgreeing", kHead + kA + kB + kC + kD,
     [](LibraryDocument& d) {
         d.Move(3, 1);
         d.Move(1, 3);
     },
     kHead + kA + Section(2, "B", 3) + Section(3, "C", 4) + Section(4, "D", 5)},
    // A block of areas moved in one change keeps its order and takes values between its new
    // neighbours', or where they leave no room, the areas up to its place pass theirs on.
    {"ABlockTakesValuesBetweenItsNeighbours",
     kHead + Section(1, "A", 10) + Section(2, "B", 20) + Section(3, "C", 30) + Section(4, "D", 40),
     [](LibraryDocument& d) {
         const std::size_t order[] = {2, 0, 1, 3};
         d.Apply(d.Rearranging(order, {true, true, false, false}));
     },
     kHead + Section(3, "C", 30) + Section(1, "A", 33) + Section(2, "B", 36) + Section(4, "D", 40)},
    {"ABlockWithoutRoomPassesTheValuesOn", kHead + kA + kB + kC + kD,
     [](LibraryDocument& d) {
         const std::size_t order[] = {2, 0, 1, 3};
         d.Apply(d.Rearranging(order, {true, true, false, false}));
     },
     kHead + Section(3, "C", 1) + Section(1, "A", 2) + Section(2, "B", 3) + kD},
    // The values of a library that disagreed, as a copy of scenery.cfg, are not the tool's to set.
    {"DisagreeingValuesStayAsTheyAre", kHead + Section(1, "A", 2) + Section(2, "B", 1) + kC,
     [](LibraryDocument& d) { d.Move(2, 0); },
     kHead + kC + Section(1, "A", 2) + Section(2, "B", 1)},
};

class MovesKeepLayers : public testing::TestWithParam<EditCase> {};

TEST_P(MovesKeepLayers, InFileOrder) {
    const EditCase& c = GetParam();
    LibraryDocument document(c.before, L"Europe.cbi");
    c.edit(document);
    EXPECT_EQ(document.Text(), c.after);
    EXPECT_EQ(document.Areas(), LibraryDocument(document.Text(), L"Europe.cbi").Areas());
}

INSTANTIATE_TEST_SUITE_P(, MovesKeepLayers, testing::ValuesIn(kLayerCases), RowName);

class DocumentEdits : public testing::TestWithParam<EditCase> {};

TEST_P(DocumentEdits, ChangeOnlyTheLinesTheyAreAbout) {
    const EditCase& c = GetParam();
    LibraryDocument document(c.before, L"x.cbi");
    c.edit(document);
    EXPECT_EQ(document.Text(), c.after);
    // The ranges the edits kept up to date are those a fresh read finds.
    const LibraryDocument reread(document.Text(), L"x.cbi");
    EXPECT_EQ(document.Areas(), reread.Areas());
    const LibraryFacts& kept = document.Facts();
    const LibraryFacts& fresh = reread.Facts();
    EXPECT_EQ(kept.size, fresh.size);
    EXPECT_EQ(kept.contentSize, fresh.contentSize);
    EXPECT_EQ(kept.contentEnded, fresh.contentEnded);
    EXPECT_EQ(kept.lastLineEmpty, fresh.lastLineEmpty);
    EXPECT_EQ(kept.areas, fresh.areas);
    EXPECT_EQ(kept.activeAreas, fresh.activeAreas);
    EXPECT_EQ(kept.highestNumber, fresh.highestNumber);
}

INSTANTIATE_TEST_SUITE_P(, DocumentEdits, testing::ValuesIn(kEditCases), RowName);

TEST(LibraryDocument, FindsEachAreaAndItsValues) {
    const std::string text = kHead +
                             "[Area.012]\r\n title = Paris \r\nLOCAL=Addon\rScenery\r\n"
                             "layer=12\r\nActive=false\r\n[Other]\r\nTitle=not an area\r\n" +
                             kRome;
    const LibraryDocument document(text, L"x.cbi");
    ASSERT_EQ(document.AreaCount(), 2u);
    EXPECT_EQ(document.Head(), kHead);
    EXPECT_EQ(document.Title(0), "Paris");
    EXPECT_EQ(document.Local(0), "Addon\rScenery") << "the bytes as they stand";
    EXPECT_EQ(document.Value(document.Areas()[0].number), "012");
    EXPECT_EQ(document.Number(0), 12u);
    EXPECT_EQ(document.Value(document.Areas()[0].layer), "12");
    EXPECT_FALSE(document.IsActive(0));
    EXPECT_TRUE(document.Section(0).ends_with("Active=false\r\n"));
    EXPECT_FALSE(document.IsActive(1));
    EXPECT_EQ(document.Section(1), kRome);
    EXPECT_EQ(document.Facts().highestNumber, 12u);
}

TEST(LibraryDocument, RefusesWhatIsNoLibraryInInstallsWords) {
    EXPECT_EQ(ErrorOf([] { LibraryDocument("[General]\r\nTitle=x\r\n", L"Europe.cbi"); }),
              "Europe.cbi holds no [Area] section");
    EXPECT_EQ(ErrorOf([] { LibraryDocument("[Area.001]\rTitle=A\r[Area.002]\r", L"Mac.cbi"); }),
              "Mac.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 reads as "
              "one long line; save it with Windows line ends (CR LF)");
}

} // namespace
