#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FileSystem;

// The history of scenery.cfg: before a console switch replaces or drops scenery.cfg or
// scenery.old, it keeps the file as an entry in a folder inside the simulator folder, so that no
// text a switch replaces is ever lost. An entry's name tells when it was made and what the file
// was: "2024-05-17 14.03.22 Europe.cbi.cfg", or "2024-05-17 14.03.22 no library.cfg". The names
// sort as the entries were made; the newest is the latest.

inline constexpr std::wstring_view kHistoryFolderName = L"sceneryswitch history";
// The newest entries that pruning never removes.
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
    std::wstring library; // the library the file was when it was kept; empty for none
    // Filled by CountHistoryAreas: the entry's areas, and how many of them no library holds now.
    size_t areas = 0;
    size_t unsavedAreas = 0;
};

// The entries of `folder`'s history, newest first; other files there are no entries and are left
// out. None when there is no history yet; raises Error naming the folder when it cannot be
// listed.
std::vector<HistoryEntry> ListHistory(FileSystem& files, const std::wstring& folder);

// Reads every entry and the libraries of `folder` to fill in the entries' area counts. An area
// counts as held by a library only when that file is a scenery library. Raises Error naming an
// entry that cannot be read.
void CountHistoryAreas(FileSystem& files, const std::wstring& folder,
                       std::vector<HistoryEntry>& entries);

// How many of an entry's areas no library holds, once CountHistoryAreas has counted them, as the
// history shows it: "301 that no library holds", "none that no library holds" for a file that was
// no library, and nothing for a library all of whose areas are held.
std::wstring DescribeUnsavedAreas(const HistoryEntry& entry);

// The areas of the file at `path` whose identity no scenery library in `folder` holds. Each
// library is read whole (a file that is no library holds no area) and only until every area is
// held. Raises Error naming the file when it cannot be read.
size_t CountAreasNoLibraryHolds(FileSystem& files, const std::wstring& folder,
                                const std::wstring& path);

// Removes the entries beyond the newest kHistoryAlwaysKept whose every area a library or a newer
// entry holds too, so that no area leaves the history while it is nowhere else. An entry that
// cannot be read stays; a failure removes nothing more and is no error.
void PruneHistory(FileSystem& files, const std::wstring& folder);

// The keeping of the files one command replaces or drops. Keep writes each as the newest entry
// before the command changes a file; Done says the command went through. Destroyed before Done,
// it takes back every entry it made or renamed (and the history folder it made), so that a
// command that fails leaves the history as it was.
class HistoryKeeping {
public:
    // `now` is when the entries are made; each one is given a second later than the newest
    // entry at least, so that the names keep their order.
    HistoryKeeping(FileSystem& files, std::wstring folder, HistoryTime now);
    HistoryKeeping(const HistoryKeeping&) = delete;
    HistoryKeeping& operator=(const HistoryKeeping&) = delete;
    ~HistoryKeeping();

    // Keeps the file at `path` as the newest entry, written completely under a temporary name
    // with the file's last-write time and then put in place. An entry that holds the same bytes
    // already becomes the newest instead, under a new name. Raises Error naming the file.
    void Keep(const std::wstring& path);
    void Done() { done_ = true; }

    // Where the text of the file kept from `path` is now, and its number in ListHistory from 1;
    // empty and 0 when it was not kept.
    std::wstring EntryOf(const std::wstring& path) const;
    size_t NumberOf(const std::wstring& path) const;

private:
    // An entry this keeping made (`before` empty) or renamed.
    struct Touched {
        std::wstring before;
        std::wstring now;
        size_t order; // higher is newer
    };

    void Open(const std::string& doing);
    HistoryTime NextTime();
    std::wstring NewEntryPath(const std::wstring& path);
    // The entry of `touched_` or `existing_` with these bytes, newest first; npos for none. An
    // entry of `existing_` found is moved into `touched_` with its name as it is.
    size_t FindSameEntry(const std::wstring& path);

    FileSystem& files_;
    std::wstring folder_;
    std::wstring history_;
    HistoryTime now_;
    HistoryTime last_ = 0;
    std::wstring newest_; // the newest entry's file
    bool opened_ = false;
    bool madeFolder_ = false;
    bool done_ = false;
    std::vector<HistoryEntry> existing_; // untouched, newest first
    std::vector<Touched> touched_;
    size_t nextOrder_ = 1;
    std::vector<std::pair<std::wstring, size_t>> kept_; // a kept path and its touched entry
};
