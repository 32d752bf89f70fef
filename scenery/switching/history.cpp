#include "scenery/switching/history.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/areafile.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/switching/historyindex.h"

namespace {

constexpr std::uint64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr std::uint64_t kSecondsPerDay = 86'400;
// From 1601-01-01, where a FILETIME counts from, to 1970-01-01, where the day arithmetic does.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;

constexpr std::wstring_view kEntryEnding = L".cfg";
// "YYYY-MM-DD HH.MM.SS ": the length of the time in front of an entry's name, with its space.
constexpr size_t kTimeLength = 20;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::wstring Padded(std::uint64_t number, size_t width) {
    std::wstring text = std::to_wstring(number);
    return std::wstring(text.size() < width ? width - text.size() : 0, L'0') + text;
}

// The time as "2024-05-17" and "14.03.22" joined by a space, with `clock` between the parts of
// the time of day.
std::wstring FormatTime(HistoryTime time, wchar_t clock) {
    const Civil date =
        CivilFromDays(static_cast<std::int64_t>(time / kSecondsPerDay) - kDaysFrom1601To1970);
    const std::uint64_t second = time % kSecondsPerDay;
    return Padded(static_cast<std::uint64_t>(date.year), 4) + L'-' + Padded(date.month, 2) + L'-' +
           Padded(date.day, 2) + L' ' + Padded(second / 3600, 2) + clock +
           Padded(second / 60 % 60, 2) + clock + Padded(second % 60, 2);
}

// The digits of `text` from `at` as a number, when all `count` of them are digits.
std::optional<unsigned> Digits(std::wstring_view text, size_t at, size_t count) {
    unsigned number = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
        number = number * 10 + static_cast<unsigned>(text[i] - L'0');
    }
    return number;
}

// What an entry's name says of a file that matched no library.
constexpr std::wstring_view kNoLibrary = L"no library";

// Reads the time in front of an entry's name ("YYYY-MM-DD HH.MM.SS "). False for no time.
bool ReadEntryTime(std::wstring_view name, HistoryTime& made) {
    if (name.size() <= kTimeLength)
        return false;
    for (const auto& [at, mark] :
         {std::pair{4, L'-'}, {7, L'-'}, {10, L' '}, {13, L'.'}, {16, L'.'}, {19, L' '}})
        if (name[size_t(at)] != mark)
            return false;
    const auto year = Digits(name, 0, 4);
    const auto month = Digits(name, 5, 2);
    const auto day = Digits(name, 8, 2);
    const auto hour = Digits(name, 11, 2);
    const auto minute = Digits(name, 14, 2);
    const auto second = Digits(name, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *year < 1601 || *month < 1 ||
        *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 59)
        return false;
    const std::int64_t days = DaysFromCivil(*year, *month, *day) + kDaysFrom1601To1970;
    made =
        static_cast<HistoryTime>(days) * kSecondsPerDay + *hour * 3600u + *minute * 60u + *second;
    return true;
}

// Reads what a numbered entry's name says after its number: "scenery.cfg (Europe.cbi).cfg",
// "scenery.old (no library).cfg" or a library's name. False for anything else.
bool ReadEntryFile(std::wstring_view what, HistoryEntry& entry) {
    for (const std::wstring_view file : {kConfigName, kBackupName}) {
        if (what.size() > file.size() + 2 + 1 + kEntryEnding.size() &&
            SameTextIgnoringCase(what.substr(0, file.size()), file) &&
            what.substr(file.size(), 2) == L" (" && EndsWithIgnoringCase(what, kEntryEnding) &&
            what[what.size() - kEntryEnding.size() - 1] == L')') {
            entry.file = std::wstring(file);
            const std::wstring_view library =
                what.substr(file.size() + 2, what.size() - file.size() - 3 - kEntryEnding.size());
            entry.library = library == kNoLibrary ? std::wstring() : std::wstring(library);
            return true;
        }
    }
    if (!MatchesLibraryMask(what))
        return false;
    entry.file = entry.library = std::wstring(what);
    return true;
}

// Reads an entry's name: its time, its order number and the file it was. False for a file that is
// no entry.
bool ReadEntryName(std::wstring_view name, HistoryEntry& entry) {
    if (!ReadEntryTime(name, entry.made))
        return false;
    const std::wstring_view rest = name.substr(kTimeLength);
    // "#12 " and what the file was.
    if (rest.size() > 2 && rest[0] == L'#') {
        size_t end = 1;
        size_t order = 0;
        while (end < rest.size() && end < 10 && rest[end] >= L'0' && rest[end] <= L'9')
            order = order * 10 + static_cast<size_t>(rest[end++] - L'0');
        if (end > 1 && end < rest.size() && rest[end] == L' ' && order > 0 &&
            ReadEntryFile(rest.substr(end + 1), entry)) {
            entry.order = order;
            return true;
        }
    }
    // Named before numbers were given: a scenery.cfg, and the library it was.
    if (rest.size() <= kEntryEnding.size() || !EndsWithIgnoringCase(rest, kEntryEnding))
        return false;
    const std::wstring_view what = rest.substr(0, rest.size() - kEntryEnding.size());
    entry.order = 0;
    entry.file = std::wstring(kConfigName);
    entry.library = what == kNoLibrary ? std::wstring() : std::wstring(what);
    return true;
}

// Newest first: by order number, and those named before numbers by their time.
bool NewerEntry(const HistoryEntry& a, const HistoryEntry& b) {
    if (a.order != b.order)
        return a.order > b.order;
    return a.made != b.made ? a.made > b.made : b.path < a.path;
}

// Lists the history folder `history` into its entries, newest first, and the names of the
// temporary files a crash left there.
SystemError ListEntries(FileSystem& files, const std::wstring& history,
                        std::vector<HistoryEntry>& entries,
                        std::vector<std::wstring>* temporaries = nullptr) {
    std::vector<FileEntry> listed;
    if (const SystemError error = files.ListFiles(history, listed))
        return error;
    for (const FileEntry& file : listed) {
        HistoryEntry entry;
        if (EndsWithIgnoringCase(file.name, kTemporaryEnding)) {
            if (temporaries)
                temporaries->push_back(JoinPath(history, file.name));
        } else if (ReadEntryName(file.name, entry)) {
            entry.path = JoinPath(history, file.name);
            entry.size = file.size;
            entry.lastWrite = file.lastWrite;
            entries.push_back(std::move(entry));
        }
    }
    std::sort(entries.begin(), entries.end(), NewerEntry);
    return 0;
}

// For a file where the history folder `history` belongs, which no listing or entry can go into:
// Windows' own error for it (123 or 267) would not tell a player what is wrong.
[[noreturn]] void RaiseFileAsHistory(const std::string& doing, const std::wstring& history) {
    throw Error(doing + ": " + ToUtf8(history) + " is a file; move or rename it");
}

std::vector<std::wstring> KeysOf(const std::vector<KeyedArea>& areas) {
    std::vector<std::wstring> keys;
    keys.reserve(areas.size());
    for (const KeyedArea& area : areas)
        keys.push_back(area.key);
    return keys;
}

// The keys of the library at `path`; none for a file that is no scenery library or cannot be read.
std::vector<std::wstring> LibraryKeys(FileSystem& files, const std::wstring& folder,
                                      const std::wstring& path) {
    std::vector<std::wstring> keys;
    try {
        ReadLibrary(files, folder, path, [&](const KeyedArea& area) { keys.push_back(area.key); });
    } catch (const Error&) {
        return {};
    }
    return keys;
}

// Takes out of `keys` those a scenery library of `folder` holds. Each library is read whole, as a
// file that is no library holds nothing, and the reading stops once no key is left. A folder or a
// library that cannot be read holds nothing.
void RemoveKeysLibrariesHold(FileSystem& files, const std::wstring& folder,
                             std::unordered_set<std::wstring>& keys) {
    if (keys.empty())
        return;
    std::vector<std::wstring> names;
    try {
        names = ListLibraries(files, folder);
    } catch (const Error&) {
        return;
    }
    for (const std::wstring& name : names) {
        for (const std::wstring& key : LibraryKeys(files, folder, JoinPath(folder, name)))
            keys.erase(key);
        if (keys.empty())
            return;
    }
}

std::wstring FileOf(const HistoryEntry& entry) {
    return entry.file.empty() ? std::wstring(kConfigName) : entry.file;
}

} // namespace

std::vector<std::wstring> ReadEntryKeys(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& path) {
    return NamingFile("Cannot read " + ToUtf8(path),
                      [&] { return KeysOf(ReadAllAreas(files, folder, path)); });
}

bool HistoryEntry::IsLibrary() const {
    return !SameTextIgnoringCase(file, kConfigName) && !SameTextIgnoringCase(file, kBackupName);
}

HistoryTime HistoryTimeOf(std::uint64_t fileTime) {
    return fileTime / kFileTimeUnitsPerSecond;
}

std::wstring FormatHistoryTime(HistoryTime time) {
    return FormatTime(time, L':');
}

std::wstring HistoryFolder(const std::wstring& folder) {
    return SimulatorFiles(folder).File(kHistoryFolderName);
}

std::vector<HistoryEntry> ListHistory(FileSystem& files, const std::wstring& folder) {
    const std::wstring history = HistoryFolder(folder);
    std::vector<HistoryEntry> entries;
    const SystemError error = ListEntries(files, history, entries);
    if (error == 0)
        return entries;
    const std::string doing = "Cannot list " + ToUtf8(history);
    std::uint32_t attributes = 0;
    if (files.GetAttributes(history, attributes) == 0 && (attributes & kAttributeDirectory) == 0)
        RaiseFileAsHistory(doing, history);
    if (error == kErrorFileNotFound || error == kErrorPathNotFound)
        return {};
    RaiseFileError(doing, error);
}

bool IsEntryOf(const HistoryEntry& entry, std::wstring_view file) {
    return SameTextIgnoringCase(FileOf(entry), file);
}

std::wstring NameHistoryEntry(size_t number, const HistoryEntry& entry) {
    return L"#" + std::to_wstring(number) + L" of " + FormatHistoryTime(entry.made);
}

std::wstring DescribeHistoryFile(const HistoryEntry& entry) {
    if (entry.IsLibrary())
        return entry.file;
    return FileOf(entry) + L" (" +
           (entry.library.empty() ? std::wstring(kNoLibrary) : entry.library) + L")";
}

std::wstring DescribeUnsavedAreas(const HistoryEntry& entry) {
    if (entry.unsavedAreas != 0)
        return std::to_wstring(entry.unsavedAreas) + L" not in any library";
    return L"";
}

void CountHistoryAreas(FileSystem& files, const std::wstring& folder,
                       std::vector<HistoryEntry>& entries) {
    std::vector<std::vector<std::wstring>> keys;
    std::unordered_set<std::wstring> unheld;
    for (HistoryEntry& entry : entries) {
        keys.push_back(ReadEntryKeys(files, folder, entry.path));
        entry.areas = keys.back().size();
        unheld.insert(keys.back().begin(), keys.back().end());
    }
    RemoveKeysLibrariesHold(files, folder, unheld);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].unsavedAreas = static_cast<size_t>(
            std::count_if(keys[i].begin(), keys[i].end(),
                          [&](const std::wstring& key) { return unheld.contains(key); }));
}

size_t CountAreasNoLibraryHolds(FileSystem& files, const std::wstring& folder,
                                const std::wstring& path) {
    const std::vector<std::wstring> keys = ReadEntryKeys(files, folder, path);
    std::unordered_set<std::wstring> unheld(keys.begin(), keys.end());
    RemoveKeysLibrariesHold(files, folder, unheld);
    return static_cast<size_t>(std::count_if(
        keys.begin(), keys.end(), [&](const std::wstring& key) { return unheld.contains(key); }));
}

void PruneHistory(FileSystem& files, const std::wstring& folder) {
    std::vector<HistoryEntry> entries;
    try {
        entries = ListHistory(files, folder);
    } catch (const Error&) {
        return;
    }
    // Beyond the newest kHistoryAlwaysKept of its file, an entry may go.
    std::vector<bool> candidate(entries.size(), false);
    std::map<std::wstring, size_t> seen; // per file, in upper case
    size_t last = 0;                     // one past the oldest candidate
    for (size_t i = 0; i < entries.size(); ++i)
        if (++seen[FoldNameCase(FileOf(entries[i]))] > kHistoryAlwaysKept) {
            candidate[i] = true;
            last = i + 1;
        }
    if (last == 0)
        return;

    // The holders an entry may go for: the libraries, then the newer entries that stay, each read
    // once and only while an entry still has areas none read so far holds. scenery.cfg and
    // scenery.old hold nothing for long: the switch window replaces scenery.old and keeps no copy.
    // The index remembers the entries' areas from one pruning to the next.
    HistoryIndex index(files, folder);
    std::vector<std::wstring> libraries;
    try {
        libraries = ListLibraries(files, folder);
    } catch (const Error&) {
    }
    std::vector<size_t> unreadEntries; // newer than the one weighed, and staying
    size_t nextLibrary = 0;
    size_t nextEntry = 0;
    std::vector<bool> held; // by area number
    const auto hold = [&](const HistoryIndex::Areas& areas) {
        held.resize(index.Count());
        for (const std::uint32_t area : areas)
            held[area] = true;
    };
    const auto allHeld = [&](const HistoryIndex::Areas& areas) {
        return std::all_of(areas.begin(), areas.end(),
                           [&](std::uint32_t area) { return area < held.size() && held[area]; });
    };
    // Reads the next holder; false when none is left.
    const auto readHolder = [&] {
        HistoryIndex::Areas areas;
        if (nextLibrary < libraries.size()) {
            for (const std::wstring& key :
                 LibraryKeys(files, folder, JoinPath(folder, libraries[nextLibrary++])))
                areas.push_back(index.Number(key));
        } else if (nextEntry < unreadEntries.size()) {
            try {
                areas = index.Of(entries[unreadEntries[nextEntry++]]);
            } catch (const Error&) {
            }
        } else {
            return false;
        }
        hold(areas);
        return true;
    };

    std::vector<HistoryEntry> staying;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i >= last || !candidate[i]) {
            unreadEntries.push_back(i);
            staying.push_back(entries[i]);
            continue;
        }
        const HistoryIndex::Areas* own = nullptr;
        try {
            own = &index.Of(entries[i]);
        } catch (const Error&) {
            staying.push_back(entries[i]); // an entry that cannot be read stays, and holds nothing
            continue;
        }
        while (!allHeld(*own) && readHolder()) {
        }
        if (allHeld(*own) && files.Delete(entries[i].path) == 0)
            continue;
        hold(*own); // it stays, and holds for the older ones
        staying.push_back(entries[i]);
    }
    index.Save(staying);
}

HistoryKeeping::HistoryKeeping(FileSystem& files, std::wstring folder, HistoryTime now)
    : files_(files), folder_(std::move(folder)), history_(HistoryFolder(folder_)), now_(now) {}

HistoryKeeping::~HistoryKeeping() {
    if (done_)
        return;
    // Taken back newest first; a step that fails leaves an extra entry, which loses nothing.
    for (auto entry = made_.rbegin(); entry != made_.rend(); ++entry)
        files_.Delete(entry->path);
    if (madeFolder_)
        files_.RemoveFolder(history_);
}

void HistoryKeeping::Open(const std::string& doing) {
    std::uint32_t attributes = 0;
    const SystemError lookup = files_.GetAttributes(history_, attributes);
    if (lookup == kErrorFileNotFound || lookup == kErrorPathNotFound) {
        Check(files_.CreateFolder(history_), doing);
        madeFolder_ = true;
    } else if (lookup != 0) {
        RaiseFileError(doing, lookup);
    } else if ((attributes & kAttributeDirectory) == 0) {
        RaiseFileAsHistory(doing, history_);
    }
    std::vector<std::wstring> temporaries;
    Check(ListEntries(files_, history_, existing_, &temporaries), doing);
    // A crash while an entry was written leaves its temporary file, which holds nothing new.
    for (const std::wstring& temporary : temporaries)
        files_.Delete(temporary);
    for (const HistoryEntry& entry : existing_)
        nextOrder_ = std::max(nextOrder_, entry.order + 1);
    opened_ = true;
}

std::wstring HistoryKeeping::FileNameOf(const std::wstring& path) const {
    const SimulatorFiles simulator(folder_);
    if (SameTextIgnoringCase(path, simulator.Config()))
        return std::wstring(kConfigName);
    if (SameTextIgnoringCase(path, simulator.Backup()))
        return std::wstring(kBackupName);
    // A library as the folder spells it.
    const std::wstring_view name = FileNameOfPath(path);
    try {
        for (const std::wstring& listed : ListLibraries(files_, folder_))
            if (SameTextIgnoringCase(listed, name))
                return listed;
    } catch (const Error&) {
    }
    return std::wstring(name);
}

std::wstring HistoryKeeping::NewEntryName(const std::wstring& path, const std::wstring& file) {
    std::wstring what = file;
    if (SameTextIgnoringCase(file, kConfigName) || SameTextIgnoringCase(file, kBackupName)) {
        std::wstring library(kNoLibrary);
        try {
            for (const std::wstring& name : ListLibraries(files_, folder_))
                if (IsInstalledLibrary(files_, path, JoinPath(folder_, name))) {
                    library = name;
                    break;
                }
        } catch (const Error&) {
            // A folder that cannot be listed names no library; the entry keeps the text all the
            // same.
        }
        what += L" (" + library + L")" + std::wstring(kEntryEnding);
    }
    return FormatTime(now_, L'.') + L" #" + std::to_wstring(nextOrder_) + L" " + what;
}

void HistoryKeeping::Keep(const std::wstring& path) {
    KeepAs(path, FileNameOf(path));
}

void HistoryKeeping::KeepAs(const std::wstring& path, std::wstring_view fileName) {
    const std::wstring file(fileName);
    const std::string doing = "Cannot keep " + ToUtf8(path) + " in " + ToUtf8(history_);
    if (!opened_)
        Open(doing);
    // The newest entry of the same file, made now or before, may hold these bytes already.
    const HistoryEntry* same = nullptr;
    for (auto entry = made_.rbegin(); entry != made_.rend() && !same; ++entry)
        if (IsEntryOf(*entry, file))
            same = &*entry;
    if (!same)
        for (const HistoryEntry& entry : existing_)
            if (IsEntryOf(entry, file)) {
                same = &entry;
                break;
            }
    if (same && SameBytes(files_, path, same->path)) {
        kept_.emplace_back(path, *same);
        return;
    }

    HistoryEntry entry;
    const std::wstring name = NewEntryName(path, file);
    ReadEntryName(name, entry);
    entry.path = JoinPath(history_, name);
    PendingFile written(files_, entry.path);
    NamingFile(doing, [&] { CopyInto(files_, path, written); });
    Check(written.PutInPlace(), doing);
    ++nextOrder_;
    made_.push_back(entry);
    kept_.emplace_back(path, entry);
}

const HistoryEntry* HistoryKeeping::KeptEntryOf(const std::wstring& path) const {
    for (const auto& [keptPath, entry] : kept_)
        if (SameTextIgnoringCase(keptPath, path))
            return &entry;
    return nullptr;
}

std::wstring HistoryKeeping::EntryOf(const std::wstring& path) const {
    const HistoryEntry* entry = KeptEntryOf(path);
    return entry ? entry->path : std::wstring();
}

size_t HistoryKeeping::NumberOf(const std::wstring& path) const {
    const HistoryEntry* entry = KeptEntryOf(path);
    if (!entry)
        return 0;
    size_t number = 1;
    for (const HistoryEntry& other : made_)
        number += NewerEntry(other, *entry);
    for (const HistoryEntry& other : existing_)
        number += NewerEntry(other, *entry);
    return number;
}
