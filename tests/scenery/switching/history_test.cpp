// The history of scenery.cfg on a file system in memory: what a switch keeps, the promise with the
// history included while every file call fails in turn, and which old entries pruning removes.
#include "scenery/switching/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/switching/install.h"
#include "scenery/switching/librarywrite.h"
#include "scenery/switching/restore.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/filetimes.h"
#include "support/memoryfilesystem.h"
#include "support/namedrows.h"

namespace {

const std::wstring kFolder = L"C:\\FS9";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
const std::wstring kBackup = kFolder + L"\\scenery.old";
const std::wstring kHistory = kFolder + L"\\sceneryswitch history";
const std::wstring kEurope = kFolder + L"\\Europe.cbi";

// 2024-05-17 14:03:22, local time.
constexpr HistoryTime kNow = 13'360'428'202;

const std::string kEuropeLibrary = "[Area.005]\nTitle=Europe\nLocal=Scenery\\EURE\nLayer=5\n";
const std::string kEuropeInstalled =
    "[Area.001]\r\nTitle=Europe\r\nLocal=Scenery\\EURE\r\nLayer=1\r\n";
// As an installer leaves scenery.cfg: the library and an area that no library holds.
const std::string kWithRome =
    kEuropeInstalled + "[Area.002]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=2\r\n";
const std::string kEarlier = "[Area.001]\r\nTitle=Earlier\r\nLocal=Scenery\\EURE\r\nLayer=1\r\n";

std::wstring EntryPath(const std::wstring& name) {
    return kHistory + L"\\" + name;
}

// Every file and folder under the simulator folder with its bytes and last-write time, so that two
// snapshots are equal only when nothing was added, removed or changed.
using Snapshot = std::map<std::wstring, std::string>;
void TakeSnapshot(MemoryFileSystem& files, const std::wstring& folder, Snapshot& snapshot) {
    for (const std::wstring& name : files.Names(folder)) {
        const std::wstring path = folder + L"\\" + name;
        if (IsDirectory(files, path)) {
            snapshot[path] = "<folder>";
            TakeSnapshot(files, path, snapshot);
        } else {
            snapshot[path] = files.Bytes(path) + " @" + std::to_string(LastWriteTime(files, path));
        }
    }
}
Snapshot SnapshotOf(MemoryFileSystem& files) {
    Snapshot snapshot;
    TakeSnapshot(files, kFolder, snapshot);
    return snapshot;
}

// What the history holds, newest first: each entry's name and bytes.
std::vector<std::pair<std::wstring, std::string>> HistoryOf(MemoryFileSystem& files) {
    std::vector<std::pair<std::wstring, std::string>> held;
    for (const HistoryEntry& entry : ListHistory(files, kFolder))
        held.emplace_back(std::wstring(entry.path.substr(kHistory.size() + 1)),
                          files.Bytes(entry.path));
    return held;
}

TEST(History, AnInstallKeepsBothFilesNamedByTimeAndLibrary) {
    MemoryFileSystem files;
    files.AddFile(kConfig, kEuropeInstalled);
    files.AddFile(kBackup, kEarlier);
    files.AddFile(kEurope, kEuropeLibrary);
    files.AddFile(kFolder + L"\\Asia.cbi", "[Area.001]\nTitle=Asia\nLocal=Scenery\\ASIA\n");
    const std::uint64_t configTime = LastWriteTime(files, kConfig);
    HistoryKeeping history(files, kFolder, kNow);

    EXPECT_EQ(InstallSceneryLibrary(files, kFolder, L"Asia.cbi", false, &history),
              InstallOutcome::Installed);

    // Both kept when they were, scenery.cfg the newest, each named by the file it was.
    const std::vector<std::pair<std::wstring, std::string>> expected = {
        {L"2024-05-17 14.03.22 #2 scenery.cfg (Europe.cbi).cfg", kEuropeInstalled},
        {L"2024-05-17 14.03.22 #1 scenery.old (no library).cfg", kEarlier}};
    EXPECT_EQ(HistoryOf(files), expected);
    EXPECT_EQ(LastWriteTime(files, EntryPath(expected[0].first)), configTime)
        << "an entry has its file's time";
    EXPECT_EQ(history.NumberOf(kConfig), 1u);
    EXPECT_EQ(history.NumberOf(kBackup), 2u);
    EXPECT_EQ(history.EntryOf(kBackup), EntryPath(expected[1].first));

    const std::vector<HistoryEntry> entries = ListHistory(files, kFolder);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(FormatHistoryTime(entries[0].made), L"2024-05-17 14:03:22");
    EXPECT_EQ(entries[0].file, L"scenery.cfg");
    EXPECT_EQ(entries[0].library, L"Europe.cbi");
    EXPECT_EQ(entries[1].file, L"scenery.old");
    EXPECT_EQ(entries[1].library, L"");
    EXPECT_EQ(NameHistoryEntry(2, entries[1]), L"#2 of 2024-05-17 14:03:22");
}

// Names of every kind: those from before the order numbers, and the numbered ones of each file.
TEST(History, ReadsEveryEntryNameTruthfully) {
    MemoryFileSystem files;
    files.AddFile(EntryPath(L"2024-05-17 14.03.25 Europe.cbi.cfg"), kEuropeInstalled);
    files.AddFile(EntryPath(L"2024-05-17 14.03.24 no library.cfg"), kWithRome);
    files.AddFile(EntryPath(L"2024-05-17 09.00.00 #1 scenery.old (no library).cfg"), kEarlier);
    files.AddFile(EntryPath(L"2024-05-17 09.00.00 #2 Europe.cbi"), kEuropeLibrary);
    files.AddFile(EntryPath(L"2024-05-17 09.00.00 #3 scenery.cfg (Asia (old).cbi).cfg"), kEarlier);
    files.AddFile(EntryPath(L"2024-05-17 09.00.00 #x Europe.cbi"), "no entry");
    files.AddFile(EntryPath(L"2024-05-17 09.00.00 #4 Europe.txt"), "no entry");
    files.AddFile(EntryPath(L"notes.txt"), "no entry");
    std::vector<std::wstring> described;
    for (const HistoryEntry& entry : ListHistory(files, kFolder))
        described.push_back(FormatHistoryTime(entry.made) + L" " + DescribeHistoryFile(entry) +
                            (entry.IsLibrary() ? L" library" : L""));
    EXPECT_EQ(described, (std::vector<std::wstring>{
                             L"2024-05-17 09:00:00 scenery.cfg (Asia (old).cbi)",
                             L"2024-05-17 09:00:00 Europe.cbi library",
                             L"2024-05-17 09:00:00 scenery.old (no library)",
                             L"2024-05-17 14:03:25 scenery.cfg (Europe.cbi)",
                             L"2024-05-17 14:03:24 scenery.cfg (no library)",
                         }))
        << "numbered entries are newer than every entry named before numbers";
}

TEST(History, AFileKeptAlreadyIsNotKeptAgainAndNoEntryIsRenamed) {
    MemoryFileSystem files;
    files.AddFile(EntryPath(L"2024-05-17 10.00.00 no library.cfg"), kWithRome);
    files.AddFile(EntryPath(L"2024-05-17 11.00.00 #4 scenery.old (Europe.cbi).cfg"),
                  kEuropeInstalled);
    files.AddFile(EntryPath(L"notes.txt"), "not an entry");
    files.AddFile(EntryPath(L"2024-05-17 12.00.00 #5 Europe.cbi.1.sceneryswitch-tmp"), "crash");
    files.AddFile(kEurope, kEuropeLibrary);
    // scenery.old and scenery.cfg hold the bytes of the newest entry of each: kept already.
    files.AddFile(kConfig, kWithRome);
    files.AddFile(kBackup, kEuropeInstalled);
    {
        HistoryKeeping history(files, kFolder, kNow);
        history.Keep(kBackup);
        history.Keep(kConfig);
        history.Done();
        EXPECT_EQ(history.NumberOf(kBackup), 1u);
        EXPECT_EQ(history.NumberOf(kConfig), 2u);
        EXPECT_EQ(history.EntryOf(kConfig), EntryPath(L"2024-05-17 10.00.00 no library.cfg"));
    }
    EXPECT_EQ(files.Names(kHistory),
              (std::set<std::wstring>{L"2024-05-17 10.00.00 no library.cfg",
                                      L"2024-05-17 11.00.00 #4 scenery.old (Europe.cbi).cfg",
                                      L"notes.txt"}))
        << "the leftover temporary file is cleared, the player's own file stays";

    // Seven keepings in one second: each entry has the time it was kept, in order; a
    // byte-identical file of another name is kept under its own name.
    for (int i = 0; i < 7; ++i) {
        files.AddFile(kEurope, kEuropeLibrary + std::string(size_t(i), '\n'));
        HistoryKeeping history(files, kFolder, kNow + 1);
        history.Keep(kEurope);
        history.Done();
    }
    files.AddFile(kFolder + L"\\Asia.cbi", kEuropeLibrary);
    HistoryKeeping history(files, kFolder, kNow + 1);
    history.Keep(kFolder + L"\\Asia.cbi");
    history.Done();
    const std::vector<HistoryEntry> entries = ListHistory(files, kFolder);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].path, EntryPath(L"2024-05-17 14.03.23 #12 Asia.cbi"));
    for (size_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(entries[i].made, kNow + 1);
        EXPECT_EQ(entries[i].file, L"Europe.cbi");
        EXPECT_EQ(files.Bytes(entries[i].path), kEuropeLibrary + std::string(7 - i, '\n'));
    }
}

TEST(History, AFailedCommandTakesItsEntriesBack) {
    MemoryFileSystem files;
    files.AddFile(EntryPath(L"2024-05-17 10.00.00 no library.cfg"), kWithRome);
    files.AddFile(EntryPath(L"2024-05-17 11.00.00 Europe.cbi.cfg"), kEuropeInstalled);
    files.AddFile(kConfig, kWithRome);
    files.AddFile(kBackup, kEarlier);
    const Snapshot before = SnapshotOf(files);
    {
        HistoryKeeping history(files, kFolder, kNow);
        history.Keep(kBackup);
        history.Keep(kConfig);
        EXPECT_NE(SnapshotOf(files), before);
    }
    EXPECT_EQ(SnapshotOf(files), before);

    // The history folder a failed command made goes too.
    files.Remove(kHistory);
    {
        HistoryKeeping history(files, kFolder, kNow);
        history.Keep(kConfig);
    }
    EXPECT_FALSE(files.Exists(kHistory));
}

// A file where the history folder belongs is named as such by every command that reaches it: the
// listing of history and restore N, and the keeping of a switch or an edit.
TEST(History, AFileInThePlaceOfItsFolderIsToldAsOne) {
    MemoryFileSystem files;
    files.AddFile(kConfig, kWithRome);
    files.AddFile(kHistory, "not a folder");
    const std::string isAFile = ": C:\\FS9\\sceneryswitch history is a file; move or rename it";
    EXPECT_EQ(ErrorOf([&] { ListHistory(files, kFolder); }),
              "Cannot list C:\\FS9\\sceneryswitch history" + isAFile);
    EXPECT_EQ(ErrorOf([&] {
                  HistoryKeeping history(files, kFolder, kNow);
                  history.Keep(kConfig);
              }),
              "Cannot keep C:\\FS9\\scenery.cfg in C:\\FS9\\sceneryswitch history" + isAFile);
    EXPECT_EQ(files.Bytes(kHistory), "not a folder");
}

// The promise with the history included, each file call failing in turn: a command that fails
// leaves every file and the history as they were; one that goes through leaves the files it
// replaced or dropped in complete entries with their times, the newest first.
struct FaultCase {
    const char* name;
    bool withHistory; // entries before, one of them holding scenery.old's bytes
    std::function<void(FileSystem&, HistoryKeeping&)> command;
    std::string config; // scenery.cfg after the command
    std::string backup; // scenery.old after it
};

const FaultCase kFaultCases[] = {
    {"InstallIntoAFreshHistory", false,
     [](FileSystem& files, HistoryKeeping& history) {
         InstallSceneryLibrary(files, kFolder, kEurope, true, &history);
     },
     kEuropeInstalled, kWithRome},
    {"InstallBesideEarlierEntries", true,
     [](FileSystem& files, HistoryKeeping& history) {
         InstallSceneryLibrary(files, kFolder, kEurope, true, &history);
     },
     kEuropeInstalled, kWithRome},
    {"Restore", true,
     [](FileSystem& files, HistoryKeeping& history) {
         RestoreSceneryConfiguration(files, kFolder, &history);
     },
     kEarlier, kWithRome},
    {"RestoreAnEntry", true,
     [](FileSystem& files, HistoryKeeping& history) {
         RestoreHistoryEntry(files, kFolder, 1, true, &history);
     },
     kEuropeInstalled, kWithRome},
};

class HistoryFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(HistoryFaults, AFailureLeavesNoNewEntryAndASuccessKeepsEveryFileItReplaced) {
    const FaultCase& c = GetParam();
    MemoryFileSystem files;
    Snapshot before;
    std::uint64_t configTime = 0;
    std::uint64_t backupTime = 0;
    ForEachFailingCall(
        kErrorDiskFull,
        [&]() -> FileSystem& {
            files = MemoryFileSystem();
            if (c.withHistory) {
                files.AddFile(EntryPath(L"2024-05-17 10.00.00 no library.cfg"), kEarlier);
                files.AddFile(EntryPath(L"2024-05-17 11.00.00 Europe.cbi.cfg"), kEuropeInstalled);
            }
            files.AddFile(kEurope, kEuropeLibrary);
            files.AddFile(kConfig, kWithRome);
            files.now += 20'000'000;
            files.AddFile(kBackup, kEarlier);
            configTime = LastWriteTime(files, kConfig);
            backupTime = LastWriteTime(files, kBackup);
            before = SnapshotOf(files);
            return files;
        },
        [&](FileSystem& faulty) {
            HistoryKeeping history(faulty, kFolder, kNow);
            c.command(faulty, history);
        },
        [&](const FaultRun& run) {
            EXPECT_EQ(files.OpenHandles(), 0u);
            if (files.Bytes(kConfig) != c.config) {
                // A failure: the leftovers of a crash may stay when their clearing failed too.
                EXPECT_NE(run.failAt, 0u);
                EXPECT_EQ(SnapshotOf(files), before) << run.message;
                return;
            }
            EXPECT_EQ(run.message, "");
            EXPECT_EQ(files.Bytes(kBackup), c.backup);
            const std::vector<HistoryEntry> entries = ListHistory(files, kFolder);
            ASSERT_GE(entries.size(), 2u);
            EXPECT_EQ(files.Bytes(entries[0].path), kWithRome) << "scenery.cfg, the newest";
            EXPECT_EQ(files.Bytes(entries[1].path), kEarlier) << "scenery.old";
            EXPECT_EQ(LastWriteTime(files, entries[0].path), configTime);
            if (!c.withHistory) {
                EXPECT_EQ(LastWriteTime(files, entries[1].path), backupTime);
            }
            EXPECT_EQ(entries[0].file, L"scenery.cfg");
            EXPECT_EQ(entries[1].file, L"scenery.old");
            EXPECT_EQ(entries.size(), c.withHistory ? 4u : 2u);
            for (const std::wstring& name : files.Names(kHistory))
                EXPECT_TRUE(name.ends_with(L".cfg")) << "a temporary file stayed: " << ToUtf8(name);
        });
}

INSTANTIATE_TEST_SUITE_P(InMemory, HistoryFaults, testing::ValuesIn(kFaultCases), RowName);

// Pruning: entries given newest first by their texts; which of them are removed.
const std::string kHeld = "[Area.001]\r\nTitle=Europe\r\nLocal=Scenery\\EURE\r\n";
const std::string kRome = "[Area.001]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\n";
const std::string kOnlyTitle = "[Area.001]\r\nTitle=Untitled Mesh\r\n";

std::vector<std::string> Entries(std::initializer_list<std::pair<size_t, std::string>> runs) {
    std::vector<std::string> entries;
    for (const auto& [count, text] : runs)
        entries.insert(entries.end(), count, text);
    return entries;
}

struct PruneCase {
    const char* name;
    std::vector<std::string> entries; // newest first
    std::vector<size_t> removed;      // their numbers, from 1
    std::string library = kEuropeLibrary;
    bool holdOldest = false;  // another program holds the oldest entry, so it cannot be read
    std::string current = {}; // scenery.cfg's and scenery.old's text, when there are such files
};

const PruneCase kPruneCases[] = {
    {"TwentyAreAlwaysKept", Entries({{19, kHeld}, {1, kRome}}), {}},
    {"OlderEntriesWhoseAreasALibraryHoldsGo", Entries({{20, kHeld}, {2, kHeld}}), {21, 22}},
    {"AnAreaNoLibraryHoldsKeepsItsEntryWhateverItsAge",
     Entries({{20, kHeld}, {1, kHeld}, {1, kRome + kHeld}, {1, kHeld}}),
     {21, 23}},
    // An entry among the newest twenty, or an older one that stays, holds its areas for older ones.
    {"AnAreaANewerEntryHoldsLetsTheOlderGo",
     Entries({{19, kHeld}, {1, kRome}, {1, kRome}, {1, kOnlyTitle}, {1, kOnlyTitle}}),
     {21, 23}},
    {"AnAreaALibraryHoldsLetsTheEntryGo", Entries({{20, kOnlyTitle}, {1, kHeld}}), {21}},
    {"AFileThatIsNoLibraryHoldsNoArea",
     Entries({{20, kOnlyTitle}, {1, kHeld}}),
     {},
     kEuropeLibrary + std::string("\0", 1)},
    {"AnEntryThatCannotBeReadStays", Entries({{20, kHeld}, {1, kHeld}}), {}, kEuropeLibrary, true},
    // The switch window replaces both with no copy kept.
    {"SceneryCfgAndSceneryOldHoldNoArea",
     Entries({{20, kHeld}, {1, kRome}}),
     {},
     kEuropeLibrary,
     false,
     kRome},
};

class Pruning : public testing::TestWithParam<PruneCase> {};

TEST_P(Pruning, RemovesOnlyOldEntriesWhoseAreasAreHeldElsewhere) {
    const PruneCase& c = GetParam();
    MemoryFileSystem files;
    files.AddFile(kEurope, c.library);
    if (!c.current.empty()) {
        files.AddFile(kConfig, c.current);
        files.AddFile(kBackup, c.current);
    }
    std::vector<std::wstring> paths;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        // Newest first: each a minute before the one above it.
        const HistoryTime made = kNow - 60 * i;
        const std::wstring name = FormatHistoryTime(made) + L" no library.cfg";
        std::wstring fileName = name;
        std::replace(fileName.begin() + 10, fileName.end(), L':', L'.');
        paths.push_back(files.AddFile(EntryPath(fileName), c.entries[i]));
    }
    FileHandle held = nullptr;
    if (c.holdOldest)
        held = files.Hold(paths.back(), 0);

    PruneHistory(files, kFolder);

    if (held)
        files.Release(held);
    std::vector<size_t> removed;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!files.Exists(paths[i]))
            removed.push_back(i + 1);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(ListHistory(files, kFolder).size(), paths.size() - removed.size())
        << "every entry is listed";
}

INSTANTIATE_TEST_SUITE_P(InMemory, Pruning, testing::ValuesIn(kPruneCases), RowName);

TEST(History, CountsTheAreasOfEachEntryAndThoseNoLibraryHolds) {
    MemoryFileSystem files;
    files.AddFile(kEurope, kEuropeLibrary);
    files.AddFile(kFolder + L"\\Junk.cbi", kRome + std::string("\0", 1));
    files.AddFile(EntryPath(L"2024-05-17 10.00.00 no library.cfg"), kWithRome + kOnlyTitle);
    files.AddFile(EntryPath(L"2024-05-17 11.00.00 Europe.cbi.cfg"), kEuropeInstalled);
    std::vector<HistoryEntry> entries = ListHistory(files, kFolder);
    CountHistoryAreas(files, kFolder, entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].areas, 1u);
    EXPECT_EQ(entries[0].unsavedAreas, 0u);
    EXPECT_EQ(entries[1].areas, 3u);
    EXPECT_EQ(entries[1].unsavedAreas, 2u) << "Rome, held only by a file that is no library";
    EXPECT_EQ(CountAreasNoLibraryHolds(files, kFolder, entries[1].path), 2u);
}

// The index remembers the areas of the entries pruning read, so that the next pruning reads only
// what is new, and reads an entry again once it is not the file the index knew.
TEST(History, PruningRemembersTheEntriesItReadUntilTheyChange) {
    MemoryFileSystem memory;
    memory.AddFile(kEurope, kEuropeLibrary);
    std::vector<std::wstring> paths; // oldest first
    const auto addEntry = [&](const std::string& text) {
        paths.push_back(
            memory.AddFile(EntryPath(L"2024-05-17 10.00.00 #" + std::to_wstring(paths.size() + 1) +
                                     L" scenery.cfg (no library).cfg"),
                           text));
    };
    // Three old entries, each holding an area of its own, which keeps it.
    for (char own : {'1', '2', '3'})
        addEntry(kRome + "[Area.002]\r\nTitle=Own\r\nLocal=Addon Scenery\\Own" + own + "\r\n");
    for (int i = 0; i < 20; ++i)
        addEntry(kHeld);
    const auto prune = [&] {
        FaultyFileSystem files(memory);
        PruneHistory(files, kFolder);
        std::vector<std::wstring> opened;
        for (const std::string& call : files.calls)
            if (call.starts_with("OpenForReading "))
                opened.push_back(FromUtf8(call.substr(15)));
        return opened;
    };
    std::vector<bool> expected(23, true);
    const auto existing = [&] {
        std::vector<bool> exists;
        for (const std::wstring& path : paths)
            exists.push_back(memory.Exists(path));
        return exists;
    };

    prune();
    EXPECT_EQ(existing(), expected);
    const std::wstring index = kHistory + L"\\index.txt";
    ASSERT_TRUE(memory.Exists(index));
    EXPECT_EQ(ListHistory(memory, kFolder).size(), 23u) << "the index is no entry";

    addEntry(kHeld);
    expected.push_back(true);
    expected[3] = false;                     // now one of the old, and the library holds its area
    for (const std::wstring& name : prune()) // as FaultyFileSystem names them
        EXPECT_TRUE(name == FileNameOfPath(paths.back()) || name == L"Europe.cbi" ||
                    name == L"index.txt")
            << ToUtf8(name);
    EXPECT_EQ(existing(), expected);

    // Changed since it was indexed, the second oldest now holds only what the library holds.
    memory.AddFile(paths[1], kHeld);
    prune();
    expected[1] = false;
    EXPECT_EQ(existing(), expected);

    // A damaged index, or one made for another folder, is made anew from the entries.
    const std::string made = ReadFileBytes(memory, index);
    for (const std::string& damaged :
         {std::string("sceneryswitch history index 1\nfolder\tC:\\FS9\nentry\tx\t1\t1\t0-9\n"),
          std::string(made).replace(made.find("C:"), 1, "D")}) {
        memory.AddFile(index, damaged);
        prune();
        EXPECT_EQ(existing(), expected);
        EXPECT_EQ(ReadFileBytes(memory, index), made);
    }
}

// Twenty entries of each file are kept, whatever the other files' entries; beyond them an entry
// goes when a library holds its areas.
TEST(History, PruningKeepsTheNewestTwentyOfEachFile) {
    MemoryFileSystem files;
    files.AddFile(kEurope, kEuropeLibrary);
    files.AddFile(kConfig, kRome);
    std::vector<std::wstring> europe;
    std::vector<std::wstring> config;
    for (size_t i = 1; i <= 22; ++i) {
        const std::wstring time =
            L"2024-05-17 10.00." + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i) + L" #";
        europe.push_back(files.AddFile(EntryPath(time + std::to_wstring(2 * i) + L" Europe.cbi"),
                                       i == 1 ? kOnlyTitle : kEuropeLibrary));
        if (i <= 20)
            config.push_back(files.AddFile(
                EntryPath(time + std::to_wstring(2 * i + 1) + L" scenery.cfg (no library).cfg"),
                kRome));
    }
    PruneHistory(files, kFolder);
    for (const std::wstring& path : config)
        EXPECT_TRUE(files.Exists(path)) << ToUtf8(path);
    // The oldest two of Europe.cbi: the oldest alone holds an area no file holds.
    EXPECT_TRUE(files.Exists(europe[0]));
    EXPECT_FALSE(files.Exists(europe[1]));
    EXPECT_TRUE(files.Exists(europe[2]));
}

// A restore of a library's entry puts it back as that library, keeping the library it replaces,
// while every file call fails in turn.
TEST(History, RestoringALibraryEntryKeepsTheLibraryItReplaces) {
    const std::string edited = kEuropeLibrary + "[Area.006]\nTitle=Paris\nLocal=Scenery\\LFPG\n";
    MemoryFileSystem files;
    Snapshot before;
    InstallOutcome outcome = InstallOutcome::Installed;
    HistoryEntry restored;
    ForEachFailingCall(
        kErrorDiskFull,
        [&]() -> FileSystem& {
            files = MemoryFileSystem();
            outcome = InstallOutcome::TargetMissing;
            files.AddFile(EntryPath(L"2024-05-17 10.00.00 #1 Europe.cbi"), kEuropeLibrary);
            files.AddFile(EntryPath(L"2024-05-17 11.00.00 #2 scenery.cfg (no library).cfg"),
                          kWithRome);
            files.AddFile(kEurope, edited);
            files.AddFile(kConfig, kWithRome);
            before = SnapshotOf(files);
            return files;
        },
        [&](FileSystem& faulty) {
            HistoryKeeping history(faulty, kFolder, kNow);
            outcome = RestoreHistoryEntry(faulty, kFolder, 2, false, &history, &restored);
        },
        [&](const FaultRun& run) {
            EXPECT_EQ(files.OpenHandles(), 0u);
            EXPECT_EQ(files.Bytes(kConfig), kWithRome);
            // A scenery.cfg that cannot be looked at is told as a folder without one.
            if (!run.message.empty() || outcome != InstallOutcome::Installed) {
                EXPECT_EQ(SnapshotOf(files), before) << run.message;
                return;
            }
            EXPECT_EQ(restored.file, L"Europe.cbi");
            EXPECT_EQ(files.Bytes(kEurope), kEuropeLibrary);
            const std::vector<std::pair<std::wstring, std::string>> expected = {
                {L"2024-05-17 14.03.22 #3 Europe.cbi", edited},
                {L"2024-05-17 11.00.00 #2 scenery.cfg (no library).cfg", kWithRome},
                {L"2024-05-17 10.00.00 #1 Europe.cbi", kEuropeLibrary}};
            EXPECT_EQ(HistoryOf(files), expected);
        });

    // Restored again: it is that library already.
    HistoryKeeping again(files, kFolder, kNow);
    EXPECT_EQ(RestoreHistoryEntry(files, kFolder, 3, false, &again),
              InstallOutcome::AlreadyInstalled);
}

// The copy of an earlier scenery.old that a killed switch left goes with the next writing command;
// one whose text is nowhere else is kept in the history first, and stays when it cannot be.
TEST(History, TheNextCommandClearsTheCopyAKilledSwitchLeft) {
    const std::wstring spare = kFolder + L"\\scenery.old.1.sceneryswitch-previous";
    const std::wstring only = kFolder + L"\\scenery.old.2.sceneryswitch-previous";
    MemoryFileSystem files;
    files.AddFile(kConfig, kWithRome);
    files.AddFile(kBackup, kEuropeInstalled);
    files.AddFile(spare, kEuropeInstalled.substr(0, 10));
    files.AddFile(only, kEarlier);
    files.AddFile(kHistory, "in the way");
    ClearCommandLeftovers(files, kFolder, kNow);
    EXPECT_FALSE(files.Exists(spare));
    EXPECT_EQ(files.Bytes(only), kEarlier) << "it could not be kept";

    files.Remove(kHistory);
    ClearCommandLeftovers(files, kFolder, kNow);
    EXPECT_FALSE(files.Exists(only));
    EXPECT_EQ(HistoryOf(files),
              (std::vector<std::pair<std::wstring, std::string>>{
                  {L"2024-05-17 14.03.22 #1 scenery.old (no library).cfg", kEarlier}}));
}

} // namespace
