#include "scenery/switching/history.h"

#include <algorithm>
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

namespace {

constexpr std::uint64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr std::uint64_t kSecondsPerDay = 86'400;
// From 1601-01-01, where a FILETIME counts from, to 1970-01-01, where the day arithmetic does.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;

// What an entry's name says of a file that matched no library.
constexpr std::wstring_view kNoLibrary = L"no library";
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

// Reads an entry's name: its time and the library it names. False for a file that is no entry.
bool ReadEntryName(std::wstring_view name, HistoryEntry& entry) {
    if (name.size() <= kTimeLength + kEntryEnding.size() ||
        !EndsWithIgnoringCase(name, kEntryEnding))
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
    entry.made =
        static_cast<HistoryTime>(days) * kSecondsPerDay + *hour * 3600u + *minute * 60u + *second;
    const std::wstring_view what =
        name.substr(kTimeLength, name.size() - kTimeLength - kEntryEnding.size());
    entry.library = what == kNoLibrary ? std::wstring() : std::wstring(what);
    return true;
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
        if (ReadEntryName(file.name, entry)) {
            entry.path = JoinPath(history, file.name);
            entries.push_back(std::move(entry));
        } else if (temporaries && EndsWithIgnoringCase(file.name, kTemporaryEnding)) {
            temporaries->push_back(JoinPath(history, file.name));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        return a.made != b.made ? a.made > b.made : b.path < a.path;
    });
    return 0;
}

// For a file where the history folder `history` belongs, which no listing or entry can go into:
// Windows' own error for it (123 or 267) would not tell a player what is wrong.
[[noreturn]] void RaiseFileAsHistory(const std::string& doing, const std::wstring& history) {
    throw Error(doing + ": " + ToUtf8(history) + " is a file, not a folder; move or rename it");
}

std::vector<std::wstring> KeysOf(const std::vector<KeyedArea>& areas) {
    std::vector<std::wstring> keys;
    keys.reserve(areas.size());
    for (const KeyedArea& area : areas)
        keys.push_back(area.key);
    return keys;
}

std::vector<std::wstring> ReadEntryKeys(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& path) {
    return NamingFile("Cannot read " + ToUtf8(path),
                      [&] { return KeysOf(ReadAllAreas(files, folder, path)); });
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
        std::vector<std::wstring> held;
        try {
            ReadLibrary(files, folder, JoinPath(folder, name), [&](const KeyedArea& area) {
                if (keys.contains(area.key))
                    held.push_back(area.key);
            });
        } catch (const Error&) {
            continue;
        }
        for (const std::wstring& key : held)
            keys.erase(key);
        if (keys.empty())
            return;
    }
}

} // namespace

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

std::wstring DescribeUnsavedAreas(const HistoryEntry& entry) {
    if (entry.unsavedAreas != 0)
        return std::to_wstring(entry.unsavedAreas) + L" that no library holds";
    return entry.library.empty() ? L"none that no library holds" : L"";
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
    if (entries.size() <= kHistoryAlwaysKept)
        return;
    // No areas for an entry that cannot be read: it stays, and holds nothing for older ones.
    std::vector<std::optional<std::vector<std::wstring>>> keys(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        try {
            keys[i] = ReadEntryKeys(files, folder, entries[i].path);
        } catch (const Error&) {
        }
    }
    std::unordered_set<std::wstring> newer; // the areas of the entries that stay
    for (size_t i = 0; i < kHistoryAlwaysKept; ++i)
        if (keys[i])
            newer.insert(keys[i]->begin(), keys[i]->end());
    // Of the older entries' areas, only those no newer entry and no library holds keep them.
    std::unordered_set<std::wstring> unheld;
    for (size_t i = kHistoryAlwaysKept; i < entries.size(); ++i)
        if (keys[i])
            for (const std::wstring& key : *keys[i])
                if (!newer.contains(key))
                    unheld.insert(key);
    RemoveKeysLibrariesHold(files, folder, unheld);
    for (size_t i = kHistoryAlwaysKept; i < entries.size(); ++i) {
        if (!keys[i])
            continue;
        const bool needed = std::any_of(keys[i]->begin(), keys[i]->end(), [&](const auto& key) {
            return unheld.contains(key) && !newer.contains(key);
        });
        if (!needed && files.Delete(entries[i].path) == 0)
            continue;
        newer.insert(keys[i]->begin(), keys[i]->end());
    }
}

HistoryKeeping::HistoryKeeping(FileSystem& files, std::wstring folder, HistoryTime now)
    : files_(files), folder_(std::move(folder)), history_(HistoryFolder(folder_)), now_(now) {}

HistoryKeeping::~HistoryKeeping() {
    if (done_)
        return;
    // Taken back newest first; a step that fails leaves an extra entry, which loses nothing.
    std::vector<const Touched*> order;
    for (const Touched& entry : touched_)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const Touched* a, const Touched* b) { return a->order > b->order; });
    for (const Touched* entry : order) {
        if (entry->before.empty())
            files_.Delete(entry->now);
        else if (entry->now != entry->before)
            files_.Rename(entry->now, entry->before);
    }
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
    last_ = existing_.empty() ? 0 : existing_.front().made;
    newest_ = existing_.empty() ? std::wstring() : existing_.front().path;
    opened_ = true;
}

HistoryTime HistoryKeeping::NextTime() {
    last_ = std::max(now_, last_ + 1);
    return last_;
}

std::wstring HistoryKeeping::NewEntryPath(const std::wstring& path) {
    std::wstring what(kNoLibrary);
    try {
        for (const std::wstring& name : ListLibraries(files_, folder_))
            if (IsInstalledLibrary(files_, path, JoinPath(folder_, name))) {
                what = name;
                break;
            }
    } catch (const Error&) {
        // A folder that cannot be listed names no library; the entry keeps the text all the same.
    }
    return JoinPath(history_,
                    FormatTime(NextTime(), L'.') + L" " + what + std::wstring(kEntryEnding));
}

size_t HistoryKeeping::FindSameEntry(const std::wstring& path) {
    std::vector<size_t> newestFirst(touched_.size());
    for (size_t i = 0; i < touched_.size(); ++i)
        newestFirst[i] = i;
    std::sort(newestFirst.begin(), newestFirst.end(),
              [&](size_t a, size_t b) { return touched_[a].order > touched_[b].order; });
    for (const size_t i : newestFirst)
        if (SameBytes(files_, path, touched_[i].now))
            return i;
    for (size_t i = 0; i < existing_.size(); ++i)
        if (SameBytes(files_, path, existing_[i].path)) {
            touched_.push_back({existing_[i].path, existing_[i].path, 0});
            existing_.erase(existing_.begin() + static_cast<std::ptrdiff_t>(i));
            return touched_.size() - 1;
        }
    return std::wstring::npos;
}

void HistoryKeeping::Keep(const std::wstring& path) {
    const std::string doing = "Cannot keep " + ToUtf8(path) + " in " + ToUtf8(history_);
    if (!opened_)
        Open(doing);
    size_t kept = FindSameEntry(path);
    if (kept != std::wstring::npos) {
        Touched& entry = touched_[kept];
        if (entry.now != newest_) {
            const std::wstring renamed = NewEntryPath(path);
            Check(files_.Rename(entry.now, renamed), doing);
            entry.now = renamed;
            newest_ = renamed;
        }
        entry.order = nextOrder_++;
    } else {
        const std::wstring made = NewEntryPath(path);
        PendingFile entry(files_, made);
        NamingFile(doing, [&] { CopyInto(files_, path, entry); });
        Check(entry.PutInPlace(), doing);
        touched_.push_back({L"", made, nextOrder_++});
        newest_ = made;
        kept = touched_.size() - 1;
    }
    kept_.emplace_back(path, kept);
}

std::wstring HistoryKeeping::EntryOf(const std::wstring& path) const {
    for (const auto& [keptPath, index] : kept_)
        if (SameTextIgnoringCase(keptPath, path))
            return touched_[index].now;
    return {};
}

size_t HistoryKeeping::NumberOf(const std::wstring& path) const {
    for (const auto& [keptPath, index] : kept_)
        if (SameTextIgnoringCase(keptPath, path)) {
            // Every entry this keeping made newest is newer than every other.
            const size_t order = touched_[index].order;
            return 1 + static_cast<size_t>(
                           std::count_if(touched_.begin(), touched_.end(),
                                         [&](const Touched& t) { return t.order > order; }));
        }
    return 0;
}
