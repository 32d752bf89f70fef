#include "scenery/reporting/compare.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "support/errorof.h"
#include "support/tempfolder.h"

namespace {

// Areas as "Title|Local" or "Title|Local|off", or "Title" for one without Local=.
std::string Library(std::initializer_list<std::string> areas) {
    std::string text = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
    int number = 0;
    for (const std::string& area : areas) {
        const size_t bar = area.find('|');
        const size_t off = area.find("|off");
        text += "[Area." + std::to_string(++number) + "]\r\nTitle=" + area.substr(0, bar) + "\r\n";
        if (bar != std::string::npos && bar != off)
            text += "Local=" + area.substr(bar + 1, off - bar - 1) + "\r\n";
        text += "Layer=" + std::to_string(number) +
                "\r\nActive=" + (off == std::string::npos ? "TRUE" : "FALSE") + "\r\n\r\n";
    }
    return text;
}

const std::string kEurope = Library(
    {"Default|Scenery\\World", "Rome|Addon Scenery\\LIRF", "Paris|Addon Scenery\\LFPG", "Mesh"});

// `text` with the values "Layer=A" and "Layer=B" swapped, as FS9's Scenery Library moves an area.
std::string LayersSwapped(std::string text, char a, char b) {
    for (size_t at = text.find("Layer="); at != std::string::npos; at = text.find("Layer=", at + 1))
        if (text[at + 6] == a || text[at + 6] == b)
            text[at + 6] = text[at + 6] == a ? b : a;
    return text;
}

struct DiffFilesCase {
    const char* name;
    std::string other;
    std::vector<std::wstring> lines;
};

void PrintTo(const DiffFilesCase& c, std::ostream* os) {
    *os << c.name;
}

const DiffFilesCase kDiffFilesCases[] = {
    {"Same", kEurope, {}},
    {"SameFoldersSpelledOtherwiseAndOtherTitles",
     Library({"Default Terrain|scenery\\world\\", "Rome|ADDON SCENERY\\LIRF",
              "Paris|Addon Scenery\\.\\LFPG", "MESH"}),
     {}},
    {"AddedAndRemoved",
     Library({"Default|Scenery\\World", "Rome|Addon Scenery\\LIRF", "Oslo|Addon Scenery\\ENGM",
              "Mesh"}),
     {L"+ \"Oslo\" (Addon Scenery\\ENGM)", L"- \"Paris\" (Addon Scenery\\LFPG)"}},
    {"TurnedOffAndMoved",
     Library({"Default|Scenery\\World", "Paris|Addon Scenery\\LFPG", "Rome|Addon Scenery\\LIRF|off",
              "Mesh"}),
     {L"> \"Paris\" (Addon Scenery\\LFPG): moved from area 3 to 2",
      L"~ \"Rome\" (Addon Scenery\\LIRF): turned off"}},
    // scenery.cfg's order is its Layer= values'.
    {"LayersSwappedInSceneryCfg",
     LayersSwapped(kEurope, '2', '3'),
     {L"> \"Paris\" (Addon Scenery\\LFPG): moved from area 3 to 2"}},
    {"AnAreaWithoutLocalIsKnownByItsTitle",
     Library({"Default|Scenery\\World", "Rome|Addon Scenery\\LIRF", "Paris|Addon Scenery\\LFPG",
              "Photo"}),
     {L"+ \"Photo\" (no Local= folder)", L"- \"Mesh\" (no Local= folder)"}},
};

class DiffFilesCases : public testing::TestWithParam<DiffFilesCase> {};

TEST_P(DiffFilesCases, OneLinePerDifference) {
    TempFolder sim(L"sceneryswitch-diff");
    WriteFileBytes(sim / L"Europe.cbi", kEurope);
    WriteFileBytes(sim / L"scenery.cfg", GetParam().other);
    EXPECT_EQ(
        DiffLibraries(SystemFileSystem(), sim.Path(), sim / L"Europe.cbi", sim / L"scenery.cfg"),
        GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(, DiffFilesCases, testing::ValuesIn(kDiffFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Diff, ALibrarysOrderIsItsFileOrderAndScenery_oldsItsLayers) {
    TempFolder sim(L"sceneryswitch-diff");
    WriteFileBytes(sim / L"Europe.cbi", kEurope);
    WriteFileBytes(sim / L"Swapped.cbi", LayersSwapped(kEurope, '2', '3'));
    WriteFileBytes(sim / L"scenery.old", LayersSwapped(kEurope, '2', '3'));
    EXPECT_EQ(
        DiffLibraries(SystemFileSystem(), sim.Path(), sim / L"Europe.cbi", sim / L"Swapped.cbi"),
        std::vector<std::wstring>{});
    EXPECT_EQ(
        DiffLibraries(SystemFileSystem(), sim.Path(), sim / L"scenery.old", sim / L"Europe.cbi"),
        std::vector<std::wstring>{L"> \"Rome\" (Addon Scenery\\LIRF): moved from area 3 to 2"});
}

TEST(Diff, RefusesAFileThatIsNoLibrary) {
    TempFolder sim(L"sceneryswitch-diff");
    WriteFileBytes(sim / L"Europe.cbi", kEurope);
    WriteFileBytes(sim / L"Empty.cbi", "");
    EXPECT_EQ(ErrorOf([&] {
                  DiffLibraries(SystemFileSystem(), sim.Path(), sim / L"Europe.cbi",
                                sim / L"Empty.cbi");
              }),
              "Empty.cbi is empty: a scenery library holds at least one [Area] section");
}

// scenery.cfg as the renumbering writes `library`.
std::string Installed(const std::string& library) {
    std::string text;
    int number = 0;
    for (size_t start = 0; start < library.size();) {
        const size_t end = library.find("\r\n", start);
        std::string line = library.substr(start, end - start);
        if (line.starts_with("[Area.")) {
            ++number;
            line = "[Area." + std::string(number < 10 ? "00" : "0") + std::to_string(number) + "]";
        }
        text += line + "\r\n";
        start = end + 2;
    }
    return text;
}

struct StatusCase {
    const char* name;
    std::string config;
    std::string backup;              // none when empty
    std::vector<std::wstring> lines; // after the folder's line
    bool newSceneryCfg = false;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kNordic = Library({"Default|Scenery\\World", "Oslo|Addon Scenery\\ENGM"});

// Areas as an installer appends them to scenery.cfg, numbered from `first`, the last one first
// in Layer= order.
std::string Appended(int first, int count) {
    std::string text;
    for (int number = first; number < first + count; ++number)
        text += "[Area." + std::to_string(number) + "]\r\nTitle=Added " + std::to_string(number) +
                "\r\nLocal=Addon Scenery\\A" + std::to_string(number) +
                "\r\nLayer=" + std::to_string(number == first + count - 1 ? first - 1 : number) +
                "\r\n";
    return text;
}

std::vector<std::wstring> AddedLines(std::initializer_list<int> numbers) {
    std::vector<std::wstring> lines;
    for (const int number : numbers)
        lines.push_back(L"  + \"Added " + std::to_wstring(number) + L"\" (Addon Scenery\\A" +
                        std::to_wstring(number) + L")");
    return lines;
}

const std::wstring kTwoShareALayer = L"Note: scenery.cfg has 2 areas whose Layer= another area "
                                     L"has too; FS9's order of them is uncertain ('check' lists "
                                     L"them)";

const StatusCase kStatusCases[] = {
    {"Installed",
     Installed(kEurope),
     Installed(kNordic),
     {L"scenery.cfg: Europe.cbi", L"scenery.old: Nordic.cbi"}},
    {"AnInstallerAddedAnArea",
     Installed(kEurope) + "[Area.005]\r\nTitle=Bergen\r\nLocal=Addon Scenery\\ENBR\r\n",
     "x",
     {L"scenery.cfg: no library; closest is Europe.cbi (scenery.cfg adds 1 area, lacks 0):",
      L"  + \"Bergen\" (Addon Scenery\\ENBR)",
      L"Note: scenery.cfg has 1 area without a Layer= number; FS9's order of them is uncertain "
      L"('check' lists them)",
      L"scenery.old: no library"}},
    {"AddedAreasInLayerOrder", Installed(kEurope) + Appended(5, 2), "",
     [] {
         std::vector<std::wstring> lines = {L"scenery.cfg: no library; closest is Europe.cbi "
                                            L"(scenery.cfg adds 2 areas, lacks 0):"};
         for (const std::wstring& line : AddedLines({6, 5}))
             lines.push_back(line);
         lines.push_back(kTwoShareALayer);
         lines.push_back(L"scenery.old: none");
         return lines;
     }()},
    // As the guard shows them: the first ten, and a count of the rest.
    {"TenAreasAndACount", Installed(kEurope) + Appended(5, 12), "",
     [] {
         std::vector<std::wstring> lines = {L"scenery.cfg: no library; closest is Europe.cbi "
                                            L"(scenery.cfg adds 12 areas, lacks 0):"};
         for (const std::wstring& line : AddedLines({16, 5, 6, 7, 8, 9, 10, 11, 12, 13}))
             lines.push_back(line);
         lines.push_back(L"  and 2 more ('diff Europe.cbi' lists them all)");
         lines.push_back(kTwoShareALayer);
         lines.push_back(L"scenery.old: none");
         return lines;
     }()},
    {"TheClosestHasTheFewestAddedOrRemoved",
     Library({"Default|Scenery\\World", "Oslo|Addon Scenery\\ENGM", "Rome|Addon Scenery\\LIRF"}),
     "",
     {L"scenery.cfg: no library; closest is Nordic.cbi (scenery.cfg adds 1 area, lacks 0):",
      L"  + \"Rome\" (Addon Scenery\\LIRF)", L"scenery.old: none"}},
    {"SameAreasInAnotherOrder",
     Library({"Oslo|Addon Scenery\\ENGM", "Default|Scenery\\World"}),
     "",
     {L"scenery.cfg: no library; closest is Nordic.cbi, with the same areas ('diff Nordic.cbi' "
      L"shows any moved or turned on or off)",
      L"scenery.old: none"}},
    {"LacksAnArea",
     Library({"Oslo|Addon Scenery\\ENGM"}),
     "",
     {L"scenery.cfg: no library; closest is Nordic.cbi (scenery.cfg adds 0 areas, lacks 1):",
      L"  - \"Default\" (Scenery\\World)", L"scenery.old: none"}},
    {"NewSceneryCfgBesideIt",
     Installed(kNordic),
     "",
     {L"scenery.cfg: Nordic.cbi", L"scenery.old: none",
      L"NewScenery.cfg: FS9 is reported to put it in place at its next start, which would replace "
      L"scenery.cfg and undo any switch made before then.",
      L"  Start FS9 once and close it; or remove NewScenery.cfg to drop those Scenery Library "
      L"changes.",
      L"  Until then install and restore refuse, unless --force."},
     true},
};

class StatusCases : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusCases, SayWhichLibrariesAreInPlace) {
    const StatusCase& c = GetParam();
    TempFolder sim(L"sceneryswitch-status");
    WriteFileBytes(sim / L"Europe.cbi", kEurope);
    WriteFileBytes(sim / L"Nordic.cbi", kNordic);
    WriteFileBytes(sim / L"Broken.cbi", "");
    WriteFileBytes(sim / L"scenery.cfg", c.config);
    if (!c.backup.empty())
        WriteFileBytes(sim / L"scenery.old", c.backup);
    if (c.newSceneryCfg)
        WriteFileBytes(sim / L"NewScenery.cfg", kEurope);
    std::vector<std::wstring> lines = {L"Simulator folder: " + sim.Path()};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(DescribeStatus(ReadSceneryStatus(SystemFileSystem(), sim.Path()), sim.Path()), lines);
}

INSTANTIATE_TEST_SUITE_P(, StatusCases, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
