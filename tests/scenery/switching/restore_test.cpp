#include "scenery/switching/restore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/errorof.h"
#include "support/filetimes.h"
#include "support/namedrows.h"
#include "support/simulatorfolder.h"

namespace {

const std::string kCurrent = "[Area.001]\r\nTitle=Installed now\r\nLayer=1\r\n";
const std::string kPrevious = "[Area.001]\r\nTitle=Installed before\r\nLayer=1\r\n\x1a";

// A simulator folder with a scenery.cfg and the scenery.old a replacement left.
struct Swappable : SimulatorFolder {
    Swappable() : SimulatorFolder(L"sceneryswitch-restore") {
        WriteFileBytes(Config(), kCurrent);
        WriteFileBytes(Backup(), kPrevious);
    }
    bool Unchanged() const {
        return ReadFileBytes(Config()) == kCurrent && ReadFileBytes(Backup()) == kPrevious &&
               folder.Names() == std::set<std::wstring>{L"scenery.cfg", L"scenery.old"};
    }
};

TEST(Restore, SwapsTheFilesWithTheirTimesAndASecondRestoreUndoesIt) {
    Swappable sim;
    const std::uint64_t currentTime = 133'283'742'735'000'000ULL;
    const std::uint64_t previousTime = 133'000'000'000'000'000ULL;
    SetLastWriteTime(SystemFileSystem(), sim.Config(), currentTime);
    SetLastWriteTime(SystemFileSystem(), sim.Backup(), previousTime);

    EXPECT_EQ(RestoreSceneryConfiguration(SystemFileSystem(), sim.folder.Path()),
              RestoreOutcome::Restored);
    EXPECT_EQ(ReadFileBytes(sim.Config()), kPrevious);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), kCurrent);
    EXPECT_EQ(LastWriteTime(SystemFileSystem(), sim.Config()), previousTime);
    EXPECT_EQ(LastWriteTime(SystemFileSystem(), sim.Backup()), currentTime);
    EXPECT_EQ(sim.folder.Names(), (std::set<std::wstring>{L"scenery.cfg", L"scenery.old"}));

    EXPECT_EQ(RestoreSceneryConfiguration(SystemFileSystem(), sim.folder.Path()),
              RestoreOutcome::Restored);
    EXPECT_TRUE(sim.Unchanged());
}

// Refusals: each leaves both files exactly as they were.
struct Refusal {
    const char* name;
    std::function<void(Swappable&)> arrange;
    RestoreOutcome outcome; // when `message` is empty
    std::string message;
};

const Refusal kRefusals[] = {
    {"NoBackup", [](Swappable& sim) { DeleteFileW(sim.Backup().c_str()); },
     RestoreOutcome::BackupMissing, ""},
    {"BackupIsAFolder",
     [](Swappable& sim) {
         DeleteFileW(sim.Backup().c_str());
         CreateDirectoryW(sim.Backup().c_str(), nullptr);
     },
     RestoreOutcome::BackupMissing, ""},
    {"NoConfiguration", [](Swappable& sim) { DeleteFileW(sim.Config().c_str()); },
     RestoreOutcome::TargetMissing, ""},
    {"ReadOnlyConfiguration", [](Swappable& sim) { SetReadOnly(sim.Config()); },
     RestoreOutcome::Restored, "File access denied"},
    {"ReadOnlyBackup", [](Swappable& sim) { SetReadOnly(sim.Backup()); }, RestoreOutcome::Restored,
     "File access denied"},
    {"ConfigurationReadWithoutDeleteSharing",
     [](Swappable& sim) { sim.Hold(sim.Config(), FILE_SHARE_READ | FILE_SHARE_WRITE); },
     RestoreOutcome::Restored, "I/O error 32"},
    {"BackupReadWithoutDeleteSharing",
     [](Swappable& sim) { sim.Hold(sim.Backup(), FILE_SHARE_READ | FILE_SHARE_WRITE); },
     RestoreOutcome::Restored, "I/O error 32"},
};

class RestoreRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RestoreRefusal, ChangesNothing) {
    const Refusal& c = GetParam();
    Swappable sim;
    c.arrange(sim);
    const auto namesBefore = sim.folder.Names();
    const std::string configBefore = ReadFileBytes(sim.Config());
    const std::string backupBefore = ReadFileBytes(sim.Backup());

    RestoreOutcome outcome = RestoreOutcome::Restored;
    EXPECT_EQ(ErrorOf([&] {
                  outcome = RestoreSceneryConfiguration(SystemFileSystem(), sim.folder.Path());
              }),
              c.message);
    if (c.message.empty()) {
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(sim.folder.Names(), namesBefore);
    EXPECT_EQ(ReadFileBytes(sim.Config()), configBefore);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), backupBefore);
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, RestoreRefusal, testing::ValuesIn(kRefusals), RowName);

} // namespace
