#include "scenery/contents/copies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/namedrows.h"

namespace {

BglAirport Airport(const char* ident, double latitude, double longitude, double elevation,
                   BuiltFor builtFor = BuiltFor::Fs9, std::uint16_t deletes = 0) {
    return {ident, latitude, longitude, elevation, builtFor, deletes};
}

struct FileSketch {
    const wchar_t* name;
    std::vector<BglAirport> airports;
};

struct AreaSketch {
    const wchar_t* title;
    bool active;
    std::vector<FileSketch> files; // in load order, as the scan gives them
};

// The areas in load order, the first loaded first.
struct Install {
    explicit Install(const std::vector<AreaSketch>& sketches) {
        contents.reserve(sketches.size());
        for (const AreaSketch& sketch : sketches) {
            AreaContents area;
            area.scanned = true;
            area.sceneryFolder = std::wstring(L"C:\\FS9\\") + sketch.title + L"\\scenery";
            for (const FileSketch& file : sketch.files) {
                SceneryFileContents read;
                read.name = file.name;
                read.contents.airports = file.airports;
                read.contents.format = BglFormat::Fs9;
                area.files.push_back(read);
            }
            contents.push_back(area);
        }
        for (size_t i = 0; i < sketches.size(); ++i)
            areas.push_back({sketches[i].title, sketches[i].title,
                             static_cast<int>(sketches.size() - i), sketches[i].active,
                             &contents[i]});
    }
    std::vector<AreaContents> contents;
    std::vector<LoadedArea> areas;
};

const BglAirport kLow = Airport("EGLL", 51.4775, -0.461389, 25.0);
const BglAirport kNear = Airport("EGLL", 51.4776, -0.461, 25.8);      // 0.8 m higher, 30 m off
const BglAirport kHigher = Airport("EGLL", 51.4775, -0.461389, 26.5); // 1.5 m higher
const BglAirport kFar = Airport("EGLL", 51.4775, -0.425, 25.0);       // 2.5 km east
const BglAirport kFsx = Airport("EGLL", 51.4775, -0.461389, 40.0, BuiltFor::Fsx);

struct CopyCase {
    const char* name;
    std::vector<AreaSketch> areas;
    std::wstring shown; // "area/file", or empty for none
    size_t copies;
    size_t usable;
    bool elevationsDiffer;
    bool positionsDiffer;
};

const std::vector<CopyCase> kCopyCases = {
    {"InOneFolderTheNameSortingLastWins",
     {{L"EGLL", true, {{L"A_EGLL.bgl", {kLow}}, {L"Z_EGLL.bgl", {kNear}}}}},
     L"EGLL/Z_EGLL.bgl",
     2,
     2,
     false,
     false},
    {"TheHigherPriorityAreaWinsWhateverItsFilesAreNamed",
     {{L"World", true, {{L"ZZZ.bgl", {kLow}}}}, {L"EGLL", true, {{L"AAA.bgl", {kNear}}}}},
     L"EGLL/AAA.bgl",
     2,
     2,
     false,
     false},
    {"AnInactiveAreaHoldsNoCopy",
     {{L"World", true, {{L"ZZZ.bgl", {kLow}}}}, {L"EGLL", false, {{L"AAA.bgl", {kFar}}}}},
     L"World/ZZZ.bgl",
     1,
     1,
     false,
     false},
    {"ACopyForALaterSimulatorIsNeverShown",
     {{L"World", true, {{L"APX.bgl", {kLow}}}}, {L"FSX port", true, {{L"EGLL.bgl", {kFsx}}}}},
     L"World/APX.bgl",
     2,
     1,
     false,
     false},
    {"OnlyLaterSimulatorsMeansNoneShown",
     {{L"FSX port", true, {{L"EGLL.bgl", {kFsx}}}}},
     L"",
     1,
     0,
     false,
     false},
    {"MoreThanAMetreApartInElevation",
     {{L"World", true, {{L"APX.bgl", {kLow}}}}, {L"EGLL", true, {{L"AF2.bgl", {kHigher}}}}},
     L"EGLL/AF2.bgl",
     2,
     2,
     true,
     false},
    {"MoreThanTwoKilometresApart",
     {{L"World", true, {{L"APX.bgl", {kLow}}}}, {L"EGLL", true, {{L"AF2.bgl", {kFar}}}}},
     L"EGLL/AF2.bgl",
     2,
     2,
     false,
     true},
    {"ALaterSimulatorsElevationDoesNotCount",
     {{L"World", true, {{L"APX.bgl", {kLow}}}},
      {L"FSX port", true, {{L"EGLL.bgl", {kFsx}}}},
      {L"EGLL", true, {{L"AF2.bgl", {kNear}}}}},
     L"EGLL/AF2.bgl",
     3,
     2,
     false,
     false},
};

class Copies : public testing::TestWithParam<CopyCase> {};

TEST_P(Copies, TheLastLoadedFs9CopyIsShown) {
    const CopyCase& row = GetParam();
    const Install install(row.areas);
    const std::vector<AirportCopies> airports = FindAirportCopies(install.areas);
    ASSERT_EQ(airports.size(), 1u);
    const AirportCopies& airport = airports[0];
    EXPECT_EQ(airport.ident, "EGLL");
    EXPECT_EQ(airport.copies.size(), row.copies);
    EXPECT_EQ(airport.usable, row.usable);
    std::wstring shown;
    if (airport.shown) {
        const AirportCopy& copy = airport.copies[*airport.shown];
        shown = install.areas[copy.area].title + L"/" + FileOf(install.areas, copy).name;
    }
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(airport.ElevationsDiffer(), row.elevationsDiffer);
    EXPECT_EQ(airport.PositionsDiffer(), row.positionsDiffer);
}

INSTANTIATE_TEST_SUITE_P(Rules, Copies, testing::ValuesIn(kCopyCases), RowName);

TEST(Copies, TogglingAnAreaChangesTheWinnerFromMemory) {
    Install install({{L"World", true, {{L"APX.bgl", {kLow, Airport("LSZH", 47.46, 8.55, 432)}}}},
                     {L"EGLL", true, {{L"AF2.bgl", {kHigher}}}}});
    EXPECT_EQ(FindAirportCopies(install.areas)[0].copies.back().area, 1u);
    install.areas[1].active = false;
    const std::vector<AirportCopies> off = FindAirportCopies(install.areas);
    ASSERT_EQ(off.size(), 2u) << "by ident";
    EXPECT_EQ(off[0].ident, "EGLL");
    EXPECT_EQ(off[0].copies.size(), 1u);
    EXPECT_EQ(off[0].copies[*off[0].shown].area, 0u);
    EXPECT_EQ(off[1].ident, "LSZH");
}

TEST(Copies, SayWhatTheCopiesBelowStillAdd) {
    Install plain(
        {{L"World", true, {{L"APX.bgl", {kLow}}}}, {L"EGLL", true, {{L"AF2.bgl", {kNear}}}}});
    EXPECT_EQ(DescribeContribution(plain.areas, FindAirportCopies(plain.areas)[0]),
              L"The copy loaded before it still adds its runways, taxiways, aprons, start "
              L"positions, helipads, frequencies, approaches and apron lights, which the shown "
              L"copy does not delete, and its buildings and other objects");
    BglAirport deleting = kNear;
    deleting.deletes = 0xFF;
    Install all({{L"World", true, {{L"APX.bgl", {kLow}}}},
                 {L"Old", true, {{L"AF2.bgl", {kLow}}}},
                 {L"EGLL", true, {{L"AF2.bgl", {deleting}}}}});
    EXPECT_EQ(DescribeContribution(all.areas, FindAirportCopies(all.areas)[0]),
              L"The 2 copies loaded before it still add their buildings and other objects, "
              L"which an airport file does not delete; the shown copy deletes their runways, "
              L"taxiways, aprons and the rest of their airport");
    Install one({{L"EGLL", true, {{L"AF2.bgl", {kNear}}}}});
    EXPECT_EQ(DescribeContribution(one.areas, FindAirportCopies(one.areas)[0]), L"");
}

TEST(Copies, NotesNameTheDifferencesLaterSimulatorsAndDamage) {
    Install install({{L"World", true, {{L"APX.bgl", {kLow}}}},
                     {L"EGLL", true, {{L"AF2.bgl", {kFar}}, {L"ZZ.bgl", {kHigher}}}}});
    install.contents[1].files[0].contents.format = BglFormat::Fsx;
    install.contents[1].files[0].contents.airports[0].builtFor = BuiltFor::Fsx;
    SceneryFileContents damaged;
    damaged.name = L"cut.bgl";
    damaged.contents.format = BglFormat::Damaged;
    damaged.contents.damage = "its header is damaged";
    install.contents[0].files.push_back(damaged);
    const std::vector<AirportCopies> airports = FindAirportCopies(install.areas);
    EXPECT_EQ(ContentNotes(install.areas, airports),
              (std::vector<std::wstring>{
                  L"EGLL: its copies differ in elevation by up to 1.5 m, which makes the ground "
                  L"step or sink around the field; FS9 shows the copy in priority 1 \"EGLL\" "
                  L"(EGLL), ZZ.bgl",
                  L"priority 2 \"World\" (World): C:\\FS9\\World\\scenery\\cut.bgl is damaged "
                  L"(its header is damaged); FS9 may fail to load it",
                  L"priority 1 \"EGLL\" (EGLL): C:\\FS9\\EGLL\\scenery\\AF2.bgl is built for "
                  L"FSX, which FS9 cannot use",
              }));
}

} // namespace
