#include "scenery/files/unsaved.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/faultyfilesystem.h"
#include "support/tempfolder.h"

namespace {

// "Title|Local|Active" for each area, one area a line.
std::string Library(std::initializer_list<const char*> areas) {
    std::string text = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
    int number = 0;
    for (const std::string area : areas) {
        const size_t bar = area.find('|');
        text += "[Area." + std::to_string(++number) + "]\r\nTitle=" + area.substr(0, bar) + "\r\n";
        if (bar != std::string::npos)
            text += "Local=" + area.substr(bar + 1) + "\r\n";
        text += "Layer=" + std::to_string(number) + "\r\n\r\n";
    }
    return text;
}

// `text` saved as Unicode, as Notepad does: UTF-16 LE after its byte-order mark.
std::string Utf16(const std::string& text) {
    std::string wide = "\xff\xfe";
    for (const char c : text)
        wide += std::string{c, '\0'};
    return wide;
}

struct GuardCase {
    const char* name;
    std::string config;
    std::string europe; // Europe.cbi, the library installed
    std::string other;  // Other.cbi beside it
    std::vector<std::wstring> unsaved;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kEurope = Library({"Rome|Addon Scenery\\LIRF", "Paris|Addon Scenery\\LFPG"});

const GuardCase kGuardCases[] = {
    {"InstalledAsItIs", kEurope, kEurope, "", {}},
    {"AnInstallerAddedAnArea",
     Library({"Rome|Addon Scenery\\LIRF", "Paris|Addon Scenery\\LFPG", "Oslo|Addon Scenery\\ENGM"}),
     kEurope,
     "",
     {L"Oslo"}},
    {"AnotherLibraryHoldsIt",
     Library({"Oslo|Addon Scenery\\ENGM", "Rome|Addon Scenery\\LIRF"}),
     kEurope,
     Library({"Oslo|addon scenery\\engm\\"}),
     {}},
    {"OrderAndStateAloneDoNotCount",
     "[Area.001]\r\nTitle=Paris\r\nLocal=Addon Scenery\\LFPG\r\nActive=FALSE\r\n"
     "[Area.002]\r\nTitle=Rome\r\nLocal=ADDON SCENERY\\LIRF\\\r\n",
     kEurope,
     "",
     {}},
    {"AnAreaWithoutLocalIsKnownByItsTitle",
     Library({"Rome|Addon Scenery\\LIRF", "Mesh", "Photo"}),
     kEurope,
     Library({"MESH"}),
     {L"Photo"}},
    {"TheSameTitleInAnotherFolderIsAnotherArea",
     Library({"Rome|Addon Scenery\\LIRF2"}),
     kEurope,
     "",
     {L"Rome"}},
    {"ANonLibraryHoldsNothing",
     Library({"Oslo|Addon Scenery\\ENGM"}),
     kEurope,
     Utf16(Library({"Oslo|Addon Scenery\\ENGM"})),
     {L"Oslo"}},
    {"AnotherLibraryHoldsItInLettersBeyondAscii",
     Library({"Z\xfcrich|Addon Scenery\\LSZH Z\xdcRICH", "Rome|Addon Scenery\\LIRF"}),
     kEurope,
     Library({"Z\xfcrich|addon scenery\\lszh z\xfcrich"}),
     {}},
    {"AnotherLibraryHoldsItWithoutTheTrailingDot",
     Library({"Oslo|Addon Scenery\\ENGM.", "Rome|Addon Scenery\\LIRF"}),
     kEurope,
     Library({"Oslo|Addon Scenery\\ENGM"}),
     {}},
    // A renamed program, which install refuses, that holds the only other copy of an area.
    {"AJunkLibraryHoldsNothing",
     Library({"Oslo|Addon Scenery\\ENGM"}),
     kEurope,
     Library({"Oslo|Addon Scenery\\ENGM"}) + std::string("MZ\0\0", 4),
     {L"Oslo"}},
    {"ListedInLayerOrder",
     "[Area.001]\r\nTitle=Oslo\r\nLocal=Addon Scenery\\ENGM\r\nLayer=3\r\n"
     "[Area.002]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=1\r\n"
     "[Area.003]\r\nTitle=Bergen\r\nLocal=Addon Scenery\\ENBR\r\nLayer=2\r\n",
     kEurope,
     "",
     {L"Bergen", L"Oslo"}},
    {"AreasAfterAnEndMarkAreNotHeld",
     Library({"Oslo|Addon Scenery\\ENGM"}),
     kEurope + "\x1a" + Library({"Oslo|Addon Scenery\\ENGM"}),
     "",
     {L"Oslo"}},
};

class GuardCases : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardCases, FindTheAreasOnlySceneryCfgHolds) {
    const GuardCase& c = GetParam();
    TempFolder sim(L"sceneryswitch-guard");
    WriteFileBytes(sim / L"scenery.cfg", c.config);
    WriteFileBytes(sim / L"Europe.cbi", c.europe);
    if (!c.other.empty())
        WriteFileBytes(sim / L"Other.cbi", c.other);
    std::vector<std::wstring> unsaved;
    for (const KeyedArea& area :
         FindUnsavedAreas(SystemFileSystem(), sim.Path(), sim / L"Europe.cbi"))
        unsaved.push_back(area.Title());
    EXPECT_EQ(unsaved, c.unsaved);
}

INSTANTIATE_TEST_SUITE_P(, GuardCases, testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Guard, TheLibraryBeingInstalledCountsWhereverItIs) {
    TempFolder sim(L"sceneryswitch-guard");
    TempFolder outside(L"sceneryswitch-outside");
    WriteFileBytes(sim / L"scenery.cfg", Library({"Oslo|C:\\Scenery\\ENGM"}));
    WriteFileBytes(outside / L"Nordic.cbi", Library({"Oslo|C:\\Scenery\\ENGM"}));
    EXPECT_TRUE(FindUnsavedAreas(SystemFileSystem(), sim.Path(), outside / L"Nordic.cbi").empty());
    EXPECT_EQ(FindUnsavedAreas(SystemFileSystem(), sim.Path(), sim / L"Gone.cbi").size(), 1u);
}

TEST(Guard, TheLibraryBeingInstalledHoldsNothingWhenItIsNoLibrary) {
    TempFolder sim(L"sceneryswitch-guard");
    WriteFileBytes(sim / L"scenery.cfg", kEurope);
    WriteFileBytes(sim / L"Europe.cbi", kEurope + std::string(1, '\0'));
    EXPECT_EQ(FindUnsavedAreas(SystemFileSystem(), sim.Path(), sim / L"Europe.cbi").size(), 2u);
}

TEST(Guard, ReadsNoLibraryOnceEveryAreaIsHeld) {
    TempFolder sim(L"sceneryswitch-guard");
    WriteFileBytes(sim / L"scenery.cfg", kEurope);
    WriteFileBytes(sim / L"Europe.cbi", kEurope);
    WriteFileBytes(sim / L"Asia.cbi", kEurope);
    FaultyFileSystem files(SystemFileSystem());
    EXPECT_TRUE(FindUnsavedAreas(files, sim.Path(), sim / L"Europe.cbi").empty());
    std::vector<std::string> opened;
    for (const std::string& call : files.calls)
        if (call.starts_with("OpenForReading"))
            opened.push_back(call);
    // Each once for the form of its text, once for the text.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"OpenForReading scenery.cfg", "OpenForReading scenery.cfg",
                                        "OpenForReading Europe.cbi", "OpenForReading Europe.cbi"}));
}

TEST(Guard, TheRefusalShowsTenAreasAndCountsTheRest) {
    std::vector<KeyedArea> areas(12);
    for (size_t i = 0; i < areas.size(); ++i) {
        // Built by appending, clear of a false -Wrestrict on "text" + std::string.
        const std::string number = std::to_string(i + 1);
        areas[i].area.header.append("[Area.").append(number).append("]");
        areas[i].area.title.append("T").append(number);
        if (i > 0)
            areas[i].area.local.append("F").append(number);
    }
    const std::wstring text = DescribeUnsavedAreas(areas);
    EXPECT_TRUE(text.starts_with(L"scenery.cfg holds 12 areas that no library holds; the switch "
                                 L"would leave them only in scenery.old:\n"
                                 L"  [Area.1] \"T1\" (no Local= folder)\n"
                                 L"  [Area.2] \"T2\" (F2)\n"))
        << ToUtf8(text);
    EXPECT_NE(text.find(L"\n  [Area.10] \"T10\" (F10)\n  and 2 more\n'save NAME'"),
              std::wstring::npos)
        << ToUtf8(text);
}

} // namespace
