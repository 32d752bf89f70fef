#include "scenery/restore.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/error.h"
#include "base/widetext.h"
#include "scenery/filesystem.h"
#include "scenery/replace.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/tempfolder.h"

namespace {

const std::string kCurrent = "[Area.001]\r\nTitle=Installed now\r\nLayer=1\r\n";
const std::string kPrevious = "[Area.001]\r\nTitle=Installed before\r\nLayer=1\r\n\x1a";

std::uint64_t LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    return (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

void SetLastWriteTime(const std::wstring& path, std::uint64_t time) {
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const FILETIME lastWrite{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SetFileTime(file, nullptr, nullptr, &lastWrite);
    CloseHandle(file);
}

// A simulator folder with a scenery.cfg and the scenery.old a replacement left.
struct Swappable {
    Swappable() {
        WriteFileBytes(Config(), kCurrent);
        WriteFileBytes(Backup(), kPrevious);
    }
    ~Swappable() {
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
    }
    std::wstring Config() const { return folder / L"scenery.cfg"; }
    std::wstring Backup() const { return folder / L"scenery.old"; }
    bool Unchanged() const {
        return ReadFileBytes(Config()) == kCurrent && ReadFileBytes(Backup()) == kPrevious &&
               folder.Names() == std::set<std::wstring>{L"scenery.cfg", L"scenery.old"};
    }

    TempFolder folder{L"sceneryswitch-restore"};
    HANDLE lock = INVALID_HANDLE_VALUE;
};

TEST(Restore, SwapsTheFilesWithTheirTimesAndASecondRestoreUndoesIt) {
    Swappable sim;
    const std::uint64_t currentTime = 133'283'742'735'000'000ULL;
    const std::uint64_t previousTime = 133'000'000'000'000'000ULL;
    SetLastWriteTime(sim.Config(), currentTime);
    SetLastWriteTime(sim.Backup(), previousTime);

    EXPECT_EQ(RestoreSceneryConfiguration(SystemFileSystem(), sim.folder.path()),
              RestoreOutcome::Restored);
    EXPECT_EQ(ReadFileBytes(sim.Config()), kPrevious);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), kCurrent);
    EXPECT_EQ(LastWriteTime(sim.Config()), previousTime);
    EXPECT_EQ(LastWriteTime(sim.Backup()), currentTime);
    EXPECT_EQ(sim.folder.Names(), (std::set<std::wstring>{L"scenery.cfg", L"scenery.old"}));

    EXPECT_EQ(RestoreSceneryConfiguration(SystemFileSystem(), sim.folder.path()),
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

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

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
     [](Swappable& sim) {
         sim.lock =
             CreateFileW(sim.Config().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
     },
     RestoreOutcome::Restored, "I/O error 32"},
    {"BackupReadWithoutDeleteSharing",
     [](Swappable& sim) {
         sim.lock =
             CreateFileW(sim.Backup().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
     },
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
                  outcome = RestoreSceneryConfiguration(SystemFileSystem(), sim.folder.path());
              }),
              c.message);
    if (c.message.empty()) {
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(sim.folder.Names(), namesBefore);
    EXPECT_EQ(ReadFileBytes(sim.Config()), configBefore);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), backupBefore);
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, RestoreRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// Every file call a restore makes, in order. Any one failing leaves both files as they were, and
// no file besides them.
const char* const kRestoreCalls[] = {
    "GetAttributes scenery.cfg",
    "GetAttributes scenery.old",
    "OpenForReplacing scenery.cfg",
    "Close scenery.cfg",
    "OpenForReplacing scenery.old",
    "Close scenery.old",
    "ListFiles",
    // scenery.old copied to the file that becomes scenery.cfg
    "OpenForReading scenery.old",
    "CreateNew scenery.cfg.1.sceneryswitch-restoring",
    "Read scenery.old",
    "Write scenery.cfg.1.sceneryswitch-restoring",
    "Read scenery.old",
    "GetLastWriteTime scenery.old",
    "Close scenery.old",
    "SetLastWriteTime scenery.cfg.1.sceneryswitch-restoring",
    "Flush scenery.cfg.1.sceneryswitch-restoring",
    "Close scenery.cfg.1.sceneryswitch-restoring",
    // scenery.cfg copied to the file that becomes scenery.old
    "OpenForReading scenery.cfg",
    "CreateNew scenery.old.1.sceneryswitch-tmp",
    "Read scenery.cfg",
    "Write scenery.old.1.sceneryswitch-tmp",
    "Read scenery.cfg",
    "GetLastWriteTime scenery.cfg",
    "Close scenery.cfg",
    "SetLastWriteTime scenery.old.1.sceneryswitch-tmp",
    "Flush scenery.old.1.sceneryswitch-tmp",
    "Close scenery.old.1.sceneryswitch-tmp",
    // the two renames; scenery.cfg changes in the last
    "Rename scenery.old.1.sceneryswitch-tmp -> scenery.old",
    "Rename scenery.cfg.1.sceneryswitch-restoring -> scenery.cfg",
};

TEST(RestoreFaults, EveryFailingCallLeavesBothFilesAsTheyWere) {
    const std::vector<std::string> expectedCalls(std::begin(kRestoreCalls),
                                                 std::end(kRestoreCalls));
    for (size_t failAt = 0; failAt <= std::size(kRestoreCalls); ++failAt) {
        SCOPED_TRACE(failAt == 0 ? "no failure" : kRestoreCalls[failAt - 1]);
        Swappable sim;
        FaultyFileSystem files(SystemFileSystem());
        files.FailCall(failAt, kErrorDiskFull);
        RestoreOutcome outcome = RestoreOutcome::Restored;
        const std::string message =
            ErrorOf([&] { outcome = RestoreSceneryConfiguration(files, sim.folder.path()); });

        if (failAt == 0) {
            EXPECT_EQ(files.calls, expectedCalls) << "the table must list every call";
            EXPECT_EQ(ReadFileBytes(sim.Config()), kPrevious);
            EXPECT_EQ(ReadFileBytes(sim.Backup()), kCurrent);
            EXPECT_EQ(sim.folder.Names(), (std::set<std::wstring>{L"scenery.cfg", L"scenery.old"}));
        } else if (failAt <= 2) {
            // A file that cannot be seen counts as missing: nothing is done.
            EXPECT_EQ(message, "");
            EXPECT_NE(outcome, RestoreOutcome::Restored);
            EXPECT_TRUE(sim.Unchanged());
        } else {
            EXPECT_EQ(message, failAt == 7 ? "" : "I/O error 112"); // a failed listing is no error
            if (failAt == 7) {
                EXPECT_EQ(ReadFileBytes(sim.Config()), kPrevious);
            } else {
                EXPECT_TRUE(sim.Unchanged());
            }
        }
    }
}

TEST(RestoreFaults, WhenTheUndoFailsTooTheOldTextStaysWhereNothingDeletesIt) {
    Swappable sim;
    FaultyFileSystem files(SystemFileSystem());
    const size_t commit = std::size(kRestoreCalls);
    files.FailCall(commit, kErrorDiskFull);     // the rename onto scenery.cfg
    files.FailCall(commit + 1, kErrorDiskFull); // and the rename back onto scenery.old
    const std::wstring stranded = sim.folder / L"scenery.cfg.1.sceneryswitch-restoring";

    EXPECT_EQ(ErrorOf([&] { RestoreSceneryConfiguration(files, sim.folder.path()); }),
              "I/O error 112; scenery.old is now in " + ToUtf8(stranded));
    // As after a crash between the two renames: scenery.cfg is whole, and the text that was
    // scenery.old lives only in the stranded file.
    EXPECT_EQ(ReadFileBytes(sim.Config()), kCurrent);
    EXPECT_EQ(ReadFileBytes(sim.Backup()), kCurrent);
    EXPECT_EQ(ReadFileBytes(stranded), kPrevious);

    // The next replacement clears leftover temporaries, but not this one.
    WriteFileBytes(sim.folder / L"library.cbi", "[Area.001]\r\n");
    EXPECT_EQ(ReplaceSceneryConfiguration(sim.folder.path(), sim.folder / L"library.cbi"),
              ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadFileBytes(stranded), kPrevious);
}

} // namespace
