#include "scenery/switching/replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/errorof.h"
#include "support/filetimes.h"
#include "support/fill.h"
#include "support/namedrows.h"
#include "support/simulatorfolder.h"

namespace {

const std::string kOldConfig = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                               "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\n";
const std::string kPreviousBackup = "an older backup\r\n";
const std::string kLibrary = "[Area.012]\nTitle=Addon Airport\nLocal=Addon Scenery\\EGLL\n"
                             "Layer=12\n[Area.003]\nTitle=Default Terrain\nLayer=3\n";
const std::string kNewConfig = "[Area.001]\r\nTitle=Addon Airport\r\nLocal=Addon Scenery\\EGLL\r\n"
                               "Layer=1\r\n[Area.002]\r\nTitle=Default Terrain\r\nLayer=2\r\n";

// A simulator folder with a scenery.cfg, an earlier scenery.old and a library to install.
struct Simulator : SimulatorFolder {
    explicit Simulator(const std::wstring& name = L"sceneryswitch-replace")
        : SimulatorFolder(name) {
        WriteFileBytes(Config(), kOldConfig);
        WriteFileBytes(Backup(), kPreviousBackup);
        WriteFileBytes(Library(), kLibrary);
    }
    bool HoldsOnlyItsFiles() const {
        return folder.Names() ==
               std::set<std::wstring>{L"library.cbi", L"scenery.cfg", L"scenery.old"};
    }
};

TEST(Replace, InstallsRenumberedLibraryAndKeepsOldFileWithItsTime) {
    Simulator sim;
    // An odd second with a fraction: the backup's time is cut to the even second before it.
    const std::uint64_t lastWrite = kOddSecondTime;
    SetLastWriteTime(SystemFileSystem(), sim.Config(), lastWrite);

    EXPECT_EQ(ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sim.Library()),
              ReplaceOutcome::Replaced);

    EXPECT_EQ(ReadFileBytes(sim.Config()), kNewConfig);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), kOldConfig);
    EXPECT_TRUE(sim.HoldsOnlyItsFiles());
    EXPECT_EQ(LastWriteTime(SystemFileSystem(), sim.Backup()), ToDosTimeResolution(lastWrite));
    EXPECT_EQ(lastWrite - LastWriteTime(SystemFileSystem(), sim.Backup()),
              15'000'000ULL); // 13.5 s became 12 s
}

TEST(Replace, EmptyLibraryGivesEmptyConfiguration) {
    Simulator sim;
    WriteFileBytes(sim.Library(), "");
    EXPECT_EQ(ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sim.Library()),
              ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadFileBytes(sim.Config()), "");
    EXPECT_EQ(ReadFileBytes(sim.Backup()), kOldConfig);
}

TEST(Replace, BackupFolderReceivesCopyAsSceneryCfg) {
    Simulator sim;
    DeleteFileW(sim.Backup().c_str());
    CreateDirectoryW(sim.Backup().c_str(), nullptr);
    EXPECT_EQ(ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sim.Library()),
              ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadFileBytes(sim.Backup() + L"\\scenery.cfg"), kOldConfig);
    EXPECT_EQ(ReadFileBytes(sim.Config()), kNewConfig);
}

TEST(Replace, MissingTargetTouchesNothing) {
    struct Case {
        const char* name;
        bool targetIsFolder;
        bool backupExists;
    };
    for (const Case c :
         {Case{"no scenery.cfg", false, false}, Case{"no scenery.cfg, an old backup", false, true},
          Case{"scenery.cfg is a folder", true, false},
          Case{"scenery.cfg is a folder, an old backup", true, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFileBytes(folder / L"library.cbi", kLibrary);
        if (c.targetIsFolder)
            CreateDirectoryW((folder / L"scenery.cfg").c_str(), nullptr);
        if (c.backupExists)
            WriteFileBytes(folder / L"scenery.old", kPreviousBackup);
        const auto before = folder.Names();

        EXPECT_EQ(
            ReplaceSceneryConfiguration(SystemFileSystem(), folder.Path(), folder / L"library.cbi"),
            ReplaceOutcome::TargetMissing);
        EXPECT_EQ(folder.Names(), before);
        if (c.backupExists) {
            EXPECT_EQ(ReadFileBytes(folder / L"scenery.old"), kPreviousBackup);
        }
    }
}

// Failures on real files: the message, and scenery.cfg exactly as it was.
struct FailureCase {
    const char* name;
    std::function<void(Simulator&, std::wstring& sourcePath)> arrange;
    std::string message;
    bool backupMade; // scenery.old is then the old scenery.cfg, else still the earlier backup
};

const FailureCase kFailures[] = {
    {"ReadOnlyBackup", [](Simulator& sim, std::wstring&) { SetReadOnly(sim.Backup()); },
     "Cannot create file {folder}\\scenery.old", false},
    {"ReadOnlyTarget", [](Simulator& sim, std::wstring&) { SetReadOnly(sim.Config()); },
     "File access denied", true},
    {"NoLibraryChosen", [](Simulator&, std::wstring& source) { source.clear(); },
     "No scenery library selected", true},
    {"LibraryMissing", [](Simulator&, std::wstring& source) { source += L".gone"; },
     "File not found", true},
    {"TargetLockedByAnotherProgram",
     [](Simulator& sim, std::wstring&) {
         // Another program reading scenery.cfg and letting nobody write it.
         sim.Hold(sim.Config(), FILE_SHARE_READ);
     },
     "I/O error 32", true},
    {"TargetSharedWithoutDelete",
     [](Simulator& sim, std::wstring&) {
         // A reader that lets others read and write but not delete: the final rename would fail,
         // so the new text must not be written at all.
         sim.Hold(sim.Config(), FILE_SHARE_READ | FILE_SHARE_WRITE);
     },
     "I/O error 32", true},
};

class ReplaceFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceFailure, LeavesConfigurationAsItWas) {
    const FailureCase& c = GetParam();
    Simulator sim;
    std::wstring sourcePath = sim.Library();
    c.arrange(sim, sourcePath);

    EXPECT_EQ(ErrorOf([&] {
                  ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sourcePath);
              }),
              sim.Filled(c.message));
    EXPECT_EQ(ReadFileBytes(sim.Config()), kOldConfig);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), c.backupMade ? kOldConfig : kPreviousBackup);
    EXPECT_TRUE(sim.HoldsOnlyItsFiles());
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, ReplaceFailure, testing::ValuesIn(kFailures), RowName);

TEST(Replace, WorksInFolderWithNonAnsiName) {
    // Cyrillic and Japanese: outside every Western ANSI code page.
    Simulator sim(L"sceneryswitch-\u0416\u65e5\u672c");
    EXPECT_EQ(ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sim.Library()),
              ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadFileBytes(sim.Config()), kNewConfig);

    SetReadOnly(sim.Backup());
    const std::string message = ErrorOf(
        [&] { ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sim.Library()); });
    EXPECT_EQ(message, sim.Filled("Cannot create file {folder}\\scenery.old"));
    EXPECT_NE(message.find("\xD0\x96\xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos);
}

// The clearing of leftovers, on real files: which names go, which stay.
TEST(ReplaceLeftovers, OnlyTheTemporaryNamesBesideSceneryCfgAreDeleted) {
    const std::wstring deleted[] = {
        L"scenery.cfg.1.sceneryswitch-tmp", L"scenery.old.100.sceneryswitch-tmp",
        L"SCENERY.CFG.42.SCENERYSWITCH-TMP", L"scenery.old.9.sceneryswitch-tmp"};
    const std::wstring kept[] = {
        L"scenery.cfg.0.sceneryswitch-tmp",    L"scenery.cfg.01.sceneryswitch-tmp",
        L"scenery.cfg.101.sceneryswitch-tmp",  L"scenery.cfg.x.sceneryswitch-tmp",
        L"scenery.cfg..sceneryswitch-tmp",     L"scenery.cfg.1.sceneryswitch-tmp.bak",
        L"Europe.cbi.1.sceneryswitch-tmp",     L"scenery.cfg.1.sceneryswitch-restoring",
        L"my scenery.cfg.1.sceneryswitch-tmp", L"scenery.cfg.1.sceneryswitch-tmpx"};
    Simulator sim;
    for (const std::wstring& name : deleted)
        WriteFileBytes(sim.folder / name, "leftover");
    for (const std::wstring& name : kept)
        WriteFileBytes(sim.folder / name, "someone else's");
    // A folder of a leftover's name is no leftover either.
    CreateDirectoryW((sim.folder / L"scenery.old.2.sceneryswitch-tmp").c_str(), nullptr);
    // One that another program holds open cannot be deleted: it stays, and that is no error.
    const std::wstring held = sim.folder / L"scenery.old.3.sceneryswitch-tmp";
    WriteFileBytes(held, "held");
    sim.Hold(held, FILE_SHARE_READ);

    EXPECT_EQ(ReplaceSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), sim.Library()),
              ReplaceOutcome::Replaced);

    std::set<std::wstring> expected = {L"library.cbi", L"scenery.cfg", L"scenery.old",
                                       L"scenery.old.2.sceneryswitch-tmp",
                                       L"scenery.old.3.sceneryswitch-tmp"};
    expected.insert(std::begin(kept), std::end(kept));
    EXPECT_EQ(sim.folder.Names(), expected);
    EXPECT_EQ(ReadFileBytes(sim.Config()), kNewConfig);
}

TEST(ReplaceLeftovers, AFolderWithoutSceneryCfgIsNotCleared) {
    TempFolder folder;
    WriteFileBytes(folder / L"scenery.cfg.1.sceneryswitch-tmp", "leftover");
    EXPECT_EQ(
        ReplaceSceneryConfiguration(SystemFileSystem(), folder.Path(), folder / L"library.cbi"),
        ReplaceOutcome::TargetMissing);
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"scenery.cfg.1.sceneryswitch-tmp"});
}

} // namespace
