#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FileSystem;

// The history of the simulator folder's files: before a command or the editor replaces or drops
// scenery.cfg, scenery.old or a library, it keeps the file as an entry in a folder inside the
// simulator folder, so that no text a command replaces is ever lost. An entry's name tells when it
// was kept, in which order, and which file it was:
//   "2024-05-17 14.03.22 #7 scenery.cfg (Europe.cbi).cfg"  scenery.cfg, whose text was Europe.cbi
//   "2024-05-17 14.03.22 #8 scenery.old (no library).cfg"  scenery.old, which was no library
//   "2024-05-17 14.03.22 #9 Europe.cbi"                     the library Europe.cbi
// Names from before the order number, "2024-05-17 14.03.22 Europe.cbi.cfg" and "... no
// library.cfg", are scenery.cfg entries older than every numbered one.

inline constexpr std::wstring_view kHistoryFolderName = L"sceneryswitch history";
// The newest entries of each file that pruning never removes.
inline constexpr size_t kHistoryAlwaysKept = 20;

// A local date and time in whole seconds since 1601, as a FILETIME counts them (in its units of
// 100 ns, a time divided by 10,000,000).
using HistoryTime = std::uint64_t;
HistoryTime HistoryTimeOf(std::uint64_t fileTime);
// "2024-05-17 14:03:22".
std::wstring FormatHistoryTime(HistoryTime time);

// `folder`\sceneryswitch history.
std::wstring HistoryFolder(const std::wstring& folder);

struct HistoryEntry {
    std::wstring path; // the entry's file
    HistoryTime made = 0;
    size_t order = 0; // the number in its name; 0 for an entry named before numbers were given
    // The file it was: "scenery.cfg", "scenery.old" or a library's name.
    std::wstring file;
    // The library the text was when it was kept: for a scenery.cfg or scenery.old entry the library
    // installed, empty for none; for a library entry the library itself.
    std::wstring library;
    // As the folder's listing gave them.
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0; // a FILETIME value
    // Filled by CountHistoryAreas: the entry's areas, and how many of them no library holds now.
    size_t areas = 0;
    size_t unsavedAreas = 0;

    // A library's entry, which a restore puts back as that library, not as scenery.cfg.
    bool IsLibrary() const;
};

// The entries of `folder`'s history, newest first; other files there are no entries and are left
// out. None when there is no history yet; raises Error naming the folder when it cannot be
// listed.
std::vector<HistoryEntry> ListHistory(FileSystem& files, const std::wstring& folder);

// True for an entry that keeps the file named `file` (scenery.cfg, scenery.old or a library's
// name), in any letter case.
bool IsEntryOf(const HistoryEntry& entry, std::wstring_view file);

// "#3 of 2024-05-17 14:03:22": how a message names entry `number`, since numbers shift with every
// change and the date does not.
std::wstring NameHistoryEntry(size_t number, const HistoryEntry& entry);

// What an entry was, as the history shows it: "Europe.cbi", "scenery.cfg (Europe.cbi)",
// "scenery.old (no library)".
std::wstring DescribeHistoryFile(const HistoryEntry& entry);

// The keys (AreaKeys) of the areas of the entry at `path`, in file order. Raises Error naming the
// entry when it cannot be read.
std::vector<std::wstring> ReadEntryKeys(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& path);

// Reads every entry and the libraries of `folder` to fill in the entries' area counts. An area
// counts as held by a library only when that file is a scenery library. Raises Error naming an
// entry that cannot be read.
void CountHistoryAreas(FileSystem& files, const std::wstring& folder,
                       std::vector<HistoryEntry>& entries);

// How many of an entry's areas no library holds, once CountHistoryAreas has counted them, as the
// history shows it: "301 not in any library", or nothing when every one is in a library.
std::wstring DescribeUnsavedAreas(const HistoryEntry& entry);

// The areas of the file at `path` whose identity no scenery library in `folder` holds. Each
// library is read whole (a file that is no library holds no area) and only until every area is
// held. Raises Error naming the file when it cannot be read.
size_t CountAreasNoLibraryHolds(FileSystem& files, const std::wstring& folder,
                                const std::wstring& path);

// Removes entries beyond the newest kHistoryAlwaysKept of their file whose every area a library of
// the folder or a newer entry that stays holds too, so that no area leaves the history while it is
// nowhere a command keeps it. scenery.cfg and scenery.old do not count: the switch window replaces
// both without keeping them. Each file is read at most once, and only while a removable entry may
// need it. An entry that cannot be read stays; a failure removes nothing more and is no error.
void PruneHistory(FileSystem& files, const std::wstring& folder);

// The keeping of the files one command replaces or drops. Keep writes each as the newest entry
// before the command changes a file; Done says the command went through. Destroyed before Done,
// it takes back every entry it made (and the history folder it made), so that a command that
// fails leaves the history as it was.
class HistoryKeeping {
public:
    // `now` is when the entries are kept; their order numbers follow the newest entry's.
    HistoryKeeping(FileSystem& files, std::wstring folder, HistoryTime now);
    HistoryKeeping(const HistoryKeeping&) = delete;
    HistoryKeeping& operator=(const HistoryKeeping&) = delete;
    ~HistoryKeeping();

    // Keeps the file at `path` (scenery.cfg, scenery.old, or a library of the folder) as the newest
    // entry, written completely under a temporary name with the file's last-write time and then
    // put in place. When the newest entry of the same file holds these bytes already, that entry
    // keeps them and no entry is made: an entry is never renamed. Raises Error naming the file.
    void Keep(const std::wstring& path);
    // As Keep, for a copy at `path` of the file named `file` ("scenery.old").
    void KeepAs(const std::wstring& path, std::wstring_view file);
    void Done() { done_ = true; }
    HistoryTime Now() const { return now_; }

    // The entry that keeps the text of the file kept from `path`, with its number in ListHistory
    // from 1; no entry and 0 when it was not kept.
    std::wstring EntryOf(const std::wstring& path) const;
    size_t NumberOf(const std::wstring& path) const;
    const HistoryEntry* KeptEntryOf(const std::wstring& path) const;

private:
    void Open(const std::string& doing);
    std::wstring FileNameOf(const std::wstring& path) const;
    std::wstring NewEntryName(const std::wstring& path, const std::wstring& file);

    FileSystem& files_;
    std::wstring folder_;
    std::wstring history_;
    HistoryTime now_;
    size_t nextOrder_ = 1;
    bool opened_ = false;
    bool madeFolder_ = false;
    bool done_ = false;
    std::vector<HistoryEntry> existing_;                      // newest first
    std::vector<HistoryEntry> made_;                          // oldest first
    std::vector<std::pair<std::wstring, HistoryEntry>> kept_; // a kept path and its entry
};
