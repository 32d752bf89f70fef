// Every file call of the verbs that write fails in turn, on a file system in memory. Each run must
// keep the promise: a failure leaves every file its old bytes (scenery.old may already be the
// complete backup), a success leaves each one its complete new bytes, and no temporary file stays.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "scenery/switching/replace.h"
#include "scenery/switching/restore.h"
#include "scenery/switching/save.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/filetimes.h"
#include "support/fill.h"
#include "support/memoryfilesystem.h"

namespace {

// 2024-05-17 14:03:22, local time.
constexpr HistoryTime kNow = 13'360'428'202;

const std::wstring kFolder = L"C:\\FS9";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
const std::wstring kBackup = kFolder + L"\\scenery.old";
const std::wstring kLibraryPath = kFolder + L"\\library.cbi";

const std::string kOldConfig = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                               "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\n";
const std::string kPreviousBackup = "an older backup\r\n";
const std::string kLibrary = "[Area.012]\nTitle=Addon Airport\nLayer=12\n"
                             "[Area.003]\nTitle=Default Terrain\nLayer=3\n";
const std::string kNewConfig = "[Area.001]\r\nTitle=Addon Airport\r\nLayer=1\r\n"
                               "[Area.002]\r\nTitle=Default Terrain\r\nLayer=2\r\n";

std::set<std::wstring> NamesOf(std::initializer_list<std::wstring_view> names) {
    return {names.begin(), names.end()};
}

bool StartsWithAny(std::string_view call, std::initializer_list<std::string_view> prefixes) {
    for (const std::string_view prefix : prefixes)
        if (call.starts_with(prefix))
            return true;
    return false;
}

// The replacement's messages until scenery.old is in place, by the call that fails: the backup
// copy's own texts. "" for a call whose failure is no error: a scenery.cfg that cannot be seen is
// missing, a scenery.old that cannot be seen is created afresh, a leftover temporary file that
// cannot be listed or deleted stays, and a library that cannot be looked into before the backup is
// read again after it.
struct BackupMessage {
    const char* call;
    const char* message;
};
const BackupMessage kBackupMessages[] = {
    {"GetAttributes", ""},
    {"ListFiles", ""},
    {"OpenForReading library.cbi", ""},
    {"Read library.cbi", ""},
    {"Close library.cbi", ""},
    {"Delete", ""},
    {"OpenForReading scenery.cfg", "Cannot open file {folder}\\scenery.cfg"},
    {"CreateNew scenery.old", "Cannot create file {folder}\\scenery.old"},
    {"Rename scenery.old", "Cannot create file {folder}\\scenery.old"},
    {"Read scenery.cfg", "Stream read error"},
    {"GetLastWriteTime scenery.cfg", "Stream read error"},
    {"Close scenery.cfg", "Stream read error"},
    {"Write scenery.old", "Stream write error"},
    {"SetLastWriteTime scenery.old", "Stream write error"},
    {"Flush scenery.old", "Stream write error"},
    {"Close scenery.old", "Stream write error"},
};

std::string ReplaceMessage(const FaultRun& run) {
    if (run.failAt == 0)
        return "";
    // Once scenery.old is in place, the calls raise the I/O error of the system error.
    if (!run.After("Rename scenery.old")) {
        for (const BackupMessage& step : kBackupMessages)
            if (run.failedCall.starts_with(step.call))
                return Filled(std::string(step.message), {{L"{folder}", kFolder}});
        ADD_FAILURE() << "no message for " << run.failedCall;
    }
    return "I/O error 112";
}

TEST(ReplaceFaults, EveryFailingCallLeavesOldOrCompleteNewConfiguration) {
    // Temporary files an earlier crash left, and a file of a name close to theirs that is not one.
    const std::wstring leftovers[] = {L"scenery.cfg.1.sceneryswitch-tmp",
                                      L"scenery.old.7.sceneryswitch-tmp"};
    const std::wstring notALeftover = L"scenery.cfg.1.sceneryswitch-tmp.txt";
    MemoryFileSystem files;
    ForEachFailingCall(
        kErrorDiskFull,
        [&]() -> FileSystem& {
            files = MemoryFileSystem();
            files.AddFile(kConfig, kOldConfig);
            files.AddFile(kBackup, kPreviousBackup);
            files.AddFile(kLibraryPath, kLibrary);
            for (const std::wstring& name : leftovers)
                files.AddFile(kFolder + L"\\" + name, "half a file");
            files.AddFile(kFolder + L"\\" + notALeftover, "kept");
            return files;
        },
        [&](FileSystem& faulty) { ReplaceSceneryConfiguration(faulty, kFolder, kLibraryPath); },
        [&](const FaultRun& run) {
            EXPECT_EQ(run.message, ReplaceMessage(run));
            const std::string config = files.Bytes(kConfig);
            const std::string backup = files.Bytes(kBackup);
            if (!run.message.empty()) {
                EXPECT_EQ(config, kOldConfig);
            }
            EXPECT_TRUE(config == kOldConfig || config == kNewConfig);
            if (config != kOldConfig || run.After("Rename scenery.old")) {
                EXPECT_EQ(backup, kOldConfig);
            }
            EXPECT_TRUE(backup == kPreviousBackup || backup == kOldConfig);
            EXPECT_EQ(files.Bytes(kLibraryPath), kLibrary);
            EXPECT_EQ(files.OpenHandles(), 0u);

            // Only the leftovers the failure kept from being deleted may still be there.
            std::set<std::wstring> expected =
                NamesOf({L"library.cbi", L"scenery.cfg", L"scenery.old", notALeftover});
            for (const std::wstring& name : leftovers)
                if (run.failAt == 1 || run.failedCall == "ListFiles" ||
                    run.failedCall == "Delete " + ToUtf8(name))
                    expected.insert(name);
            EXPECT_EQ(files.Names(kFolder), expected) << "a temporary file was left behind";
        });
}

TEST(ReplaceFaults, ShortReadsAreNotTheEndOfTheFile) {
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "[Area.001]\r\nTitle=Area " + std::to_string(i) + "\r\nLayer=1\r\n";
    MemoryFileSystem files;
    files.AddFile(kConfig, big);
    files.AddFile(kLibraryPath, kLibrary);
    FaultyFileSystem faulty(files);
    faulty.LimitReads(1000); // as a network drive may return them

    EXPECT_EQ(ReplaceSceneryConfiguration(faulty, kFolder, kLibraryPath), ReplaceOutcome::Replaced);
    EXPECT_EQ(files.Bytes(kBackup), big);
    EXPECT_EQ(files.Bytes(kConfig), kNewConfig);
}

const std::string kCurrent = "[Area.001]\r\nTitle=Installed now\r\nLayer=1\r\n";
const std::string kPrevious = "[Area.001]\r\nTitle=Installed before\r\nLayer=1\r\n\x1a";

// A folder with scenery.cfg and the scenery.old a replacement left, each with its own time.
FileSystem& ArrangeSwappable(MemoryFileSystem& files) {
    files = MemoryFileSystem();
    files.AddFile(kConfig, kCurrent);
    files.now += 1'000'000'000;
    files.AddFile(kBackup, kPrevious);
    return files;
}

TEST(RestoreFaults, EveryFailingCallLeavesBothFilesAsTheyWereOrSwapped) {
    MemoryFileSystem files;
    std::uint64_t currentTime = 0;
    std::uint64_t previousTime = 0;
    ForEachFailingCall(
        kErrorDiskFull,
        [&]() -> FileSystem& {
            ArrangeSwappable(files);
            currentTime = LastWriteTime(files, kConfig);
            previousTime = LastWriteTime(files, kBackup);
            return files;
        },
        [&](FileSystem& faulty) { RestoreSceneryConfiguration(faulty, kFolder); },
        [&](const FaultRun& run) {
            const bool swapped = files.Bytes(kConfig) == kPrevious;
            // Only the swap itself, the last step, makes the failure of a rename too late to undo.
            if (swapped) {
                EXPECT_EQ(run.message, "") << "swapped, yet an error";
                EXPECT_EQ(files.Bytes(kBackup), kCurrent);
                EXPECT_EQ(LastWriteTime(files, kConfig), previousTime);
                EXPECT_EQ(LastWriteTime(files, kBackup), currentTime);
            } else {
                EXPECT_NE(run.failAt, 0u) << "no failure, yet nothing swapped";
                EXPECT_EQ(files.Bytes(kConfig), kCurrent);
                EXPECT_EQ(files.Bytes(kBackup), kPrevious);
            }
            // A file that cannot be seen counts as missing, a listing that fails leaves the
            // leftovers: neither is an error. Every other failure is one.
            if (run.failAt != 0 && !StartsWithAny(run.failedCall, {"GetAttributes", "ListFiles"})) {
                EXPECT_EQ(run.message, "I/O error 112");
            }
            EXPECT_EQ(files.OpenHandles(), 0u);
            EXPECT_EQ(files.Names(kFolder), NamesOf({L"scenery.cfg", L"scenery.old"}))
                << "a temporary file was left behind";
        });
}

TEST(RestoreFaults, WhenTheUndoFailsTooTheOldTextStaysWhereNothingDeletesIt) {
    const std::wstring stranded = kFolder + L"\\scenery.cfg.1.sceneryswitch-restoring";
    MemoryFileSystem files;
    // The calls of a restore that works, to find the rename onto scenery.cfg.
    FaultyFileSystem counting(ArrangeSwappable(files));
    RestoreSceneryConfiguration(counting, kFolder);
    const auto commit = std::find(counting.calls.begin(), counting.calls.end(),
                                  "Rename scenery.cfg.1.sceneryswitch-restoring -> scenery.cfg");
    ASSERT_NE(commit, counting.calls.end());

    FaultyFileSystem faulty(ArrangeSwappable(files));
    const size_t commitAt = size_t(commit - counting.calls.begin()) + 1;
    faulty.FailCall(commitAt, kErrorDiskFull);     // the rename onto scenery.cfg
    faulty.FailCall(commitAt + 1, kErrorDiskFull); // and the rename back onto scenery.old
    EXPECT_EQ(ErrorOf([&] { RestoreSceneryConfiguration(faulty, kFolder); }),
              IoErrorText(kErrorDiskFull) + "; scenery.old is now in " + ToUtf8(stranded));
    // As after a crash between the two renames: scenery.cfg is whole, and the text that was
    // scenery.old lives only in the stranded file.
    EXPECT_EQ(files.Bytes(kConfig), kCurrent);
    EXPECT_EQ(files.Bytes(kBackup), kCurrent);
    EXPECT_EQ(files.Bytes(stranded), kPrevious);

    // The next replacement and restore clear leftover temporaries, but not this one.
    files.AddFile(kLibraryPath, "[Area.001]\r\n");
    EXPECT_EQ(ReplaceSceneryConfiguration(files, kFolder, kLibraryPath), ReplaceOutcome::Replaced);
    EXPECT_EQ(RestoreSceneryConfiguration(files, kFolder), RestoreOutcome::Restored);
    EXPECT_EQ(files.Bytes(stranded), kPrevious);
}

TEST(RestoreFaults, TheCopyAKilledRestoreLeftIsClearedByTheNext) {
    MemoryFileSystem files;
    ArrangeSwappable(files);
    // Killed while copying scenery.old, and before that once more after the copy was complete.
    files.AddFile(kFolder + L"\\scenery.cfg.1.sceneryswitch-restoring", kPrevious.substr(0, 20));
    files.AddFile(kFolder + L"\\scenery.cfg.2.sceneryswitch-restoring", kPrevious);
    EXPECT_EQ(RestoreSceneryConfiguration(files, kFolder), RestoreOutcome::Restored);
    EXPECT_EQ(files.Names(kFolder), NamesOf({L"scenery.cfg", L"scenery.old"}));
    EXPECT_EQ(files.Bytes(kConfig), kPrevious);
}

// Overwriting, so that a failure has an old file to keep: it is its old bytes or the whole copy.
TEST(SaveFaults, EveryFailingCallLeavesTheOldFileOrTheWholeCopy) {
    const std::string config = "[area.7]\nTitle=Caf\xe9\rLayer=9\r\n\x1a trailing";
    const std::string earlier = "an earlier library\r\n";
    const std::wstring destination = kFolder + L"\\Mine.cbi";
    const std::wstring leftover = L"Mine.cbi.2.sceneryswitch-tmp";
    MemoryFileSystem files;
    SaveOutcome outcome = SaveOutcome::Saved;
    ForEachFailingCall(
        kErrorDiskFull,
        [&]() -> FileSystem& {
            files = MemoryFileSystem();
            files.AddFile(kConfig, config);
            files.AddFile(destination, earlier);
            files.AddFile(kFolder + L"\\" + leftover, "half a copy");
            return files;
        },
        [&](FileSystem& faulty) {
            outcome = SaveOutcome::Saved;
            outcome = SaveSceneryConfiguration(faulty, kFolder, destination, true, kNow);
        },
        [&](const FaultRun& run) {
            const std::string saved = files.Bytes(destination);
            if (!run.message.empty() || outcome != SaveOutcome::Saved) {
                EXPECT_EQ(saved, earlier);
            }
            if (run.failAt == 0) {
                EXPECT_EQ(saved, config);
            }
            EXPECT_TRUE(saved == earlier || saved == config);
            EXPECT_EQ(files.Bytes(kConfig), config);
            EXPECT_EQ(files.OpenHandles(), 0u);
            // A killed save's copy goes, unless the failure came before it went.
            std::set<std::wstring> names = files.Names(kFolder);
            if (!run.message.empty() || outcome != SaveOutcome::Saved ||
                run.failedCall == "ListFiles" || run.failedCall.starts_with("Delete"))
                names.erase(leftover);
            // The library it replaced is kept; a failure leaves no history.
            if (run.message.empty() && outcome == SaveOutcome::Saved) {
                names.erase(L"sceneryswitch history");
                const std::vector<HistoryEntry> entries = ListHistory(files, kFolder);
                ASSERT_EQ(entries.size(), 1u);
                EXPECT_EQ(files.Bytes(entries[0].path), earlier);
            }
            EXPECT_EQ(names, NamesOf({L"Mine.cbi", L"scenery.cfg"}))
                << "a temporary file was left behind";
        });
}

} // namespace
