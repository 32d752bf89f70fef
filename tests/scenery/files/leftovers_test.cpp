#include "scenery/files/leftovers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/memoryfilesystem.h"
#include "support/namedrows.h"

namespace {

const std::wstring kFolder = L"C:\\FS9";
const std::string kConfig = "[Area.001]\r\nTitle=Now\r\n";
const std::string kBackup = "[Area.001]\r\nTitle=Before\r\n";

struct LeftoverCase {
    const char* name;
    std::wstring file;
    std::string bytes;
    bool clearedBesideSceneryCfg; // by install and restore (RemoveSwitchLeftovers)
    bool clearedBesideEurope;     // by an edit of Europe.cbi (RemoveLeftoversOf)
};

const LeftoverCase kLeftoverCases[] = {
    {"SceneryCfgTemporary", L"scenery.cfg.1.sceneryswitch-tmp", "half", true, false},
    {"SceneryOldTemporaryInAnotherCase", L"SCENERY.OLD.100.sceneryswitch-TMP", "half", true, false},
    {"NumberPastTheTries", L"scenery.cfg.101.sceneryswitch-tmp", "half", false, false},
    {"NumberWithALeadingZero", L"scenery.cfg.01.sceneryswitch-tmp", "half", false, false},
    {"AnotherEnding", L"scenery.cfg.1.sceneryswitch-tmp.txt", "half", false, false},
    {"PreviousBackupStays", L"scenery.old.1.sceneryswitch-previous", kBackup, false, false},
    {"RestoringCopyOfSceneryOld", L"scenery.cfg.1.sceneryswitch-restoring", kBackup, true, false},
    {"RestoringCopyCutShort", L"scenery.cfg.2.sceneryswitch-restoring", kBackup.substr(0, 9), true,
     false},
    {"RestoringCopyOfSceneryCfg", L"scenery.cfg.3.sceneryswitch-restoring", kConfig, true, false},
    {"RestoringTheOnlyCopy", L"scenery.cfg.4.sceneryswitch-restoring", "[Area.001]\r\nOnly\r\n",
     false, false},
    {"LibraryTemporary", L"Europe.cbi.1.sceneryswitch-tmp", "half", false, true},
    {"LibraryTemporaryInAnotherCase", L"europe.CBI.100.sceneryswitch-tmp", "half", false, true},
    {"AnotherLibrarysTemporary", L"America.cbi.1.sceneryswitch-tmp", "half", false, false},
    {"ALongerLibraryName", L"Europe.cbix.1.sceneryswitch-tmp", "half", false, false},
    {"NoNumber", L"Europe.cbi..sceneryswitch-tmp", "half", false, false},
};

class LeftoverCases : public testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverCases, OnlyTheProgramsOwnSpareNamesGo) {
    const LeftoverCase& c = GetParam();
    for (const bool besideSceneryCfg : {true, false}) {
        MemoryFileSystem files;
        files.AddFile(kFolder + L"\\scenery.cfg", kConfig);
        files.AddFile(kFolder + L"\\scenery.old", kBackup);
        files.AddFile(kFolder + L"\\Europe.cbi", kBackup);
        files.AddFile(kFolder + L"\\" + c.file, c.bytes);
        if (besideSceneryCfg)
            RemoveSwitchLeftovers(files, kFolder);
        else
            RemoveLeftoversOf(files, kFolder + L"\\Europe.cbi");
        const bool cleared = besideSceneryCfg ? c.clearedBesideSceneryCfg : c.clearedBesideEurope;
        EXPECT_EQ(files.Exists(kFolder + L"\\" + c.file), !cleared)
            << (besideSceneryCfg ? "beside scenery.cfg" : "beside Europe.cbi");
        EXPECT_EQ(files.Names(kFolder).size(), cleared ? 3u : 4u);
        EXPECT_EQ(files.OpenHandles(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(, LeftoverCases, testing::ValuesIn(kLeftoverCases), RowName);

} // namespace
