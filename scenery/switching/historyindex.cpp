/*
 * Keeps a text index of which area keys each history entry holds, so entries need not be read
 * again. The constructor loads the index file once, and Parse fills the key table, the
 * key-to-number map and one record per entry name; a damaged, oversized or foreign file is dropped
 * whole, leaving the index empty. Of answers from a record while its size and last-write time
 * still match the listing, else reads the entry and numbers its keys through Number. Save writes
 * only listed entries with matching records, renumbering their keys, and skips writing when the
 * file would not change.
 */
#include "scenery/switching/historyindex.h"

#include <charconv>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/switching/librarywrite.h"

namespace {

// Parse rejects any file whose first line is not exactly this.
constexpr std::string_view kFirstLine = "sceneryswitch history index 1";
// An index larger than this is no index this program wrote.
constexpr std::uint64_t kLargestIndex = 256ull * 1024 * 1024;

std::wstring IndexPath(const std::wstring& folder) {
    return JoinPath(HistoryFolder(folder), std::wstring(kHistoryIndexName));
}

// Splits off the text up to the next `separator` (all of it when there is none).
std::string_view Take(std::string_view& text, char separator) {
    const size_t end = text.find(separator);
    const std::string_view taken = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return taken;
}

// Fails on empty text, on trailing characters ("12x") and on a value too big for Number, since
// from_chars then reports an error.
template <typename Number> bool ParseNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "0-1899,2000,2002-2010": the runs of consecutive numbers.
std::string FormatRuns(const HistoryIndex::Areas& areas) {
    std::string text;
    // Each pass extends `end` over ascending neighbours, so {0,1,2,5} gives "0-2,5".
    for (size_t i = 0; i < areas.size();) {
        size_t end = i + 1;
        while (end < areas.size() && areas[end] == areas[end - 1] + 1)
            ++end;
        if (!text.empty())
            text += ',';
        text += std::to_string(areas[i]);
        if (end - i > 1)
            text += '-' + std::to_string(areas[end - 1]);
        i = end;
    }
    return text;
}

// Every number must be below `count`, the keys read so far, so a key line must come before any
// entry line using it; "3-1" fails too.
bool ParseRuns(std::string_view text, std::size_t count, HistoryIndex::Areas& areas) {
    while (!text.empty()) {
        std::string_view run = Take(text, ',');
        const std::string_view first = Take(run, '-');
        std::uint32_t from = 0;
        if (!ParseNumber(first, from))
            return false;
        std::uint32_t to = from;
        if (!run.empty() && !ParseNumber(run, to))
            return false;
        if (from > to || to >= count)
            return false;
        // Adds `from` through `to` inclusive, breaking before the increment: "2-4" adds 2, 3, 4.
        for (std::uint32_t number = from;; ++number) {
            areas.push_back(number);
            if (number == to)
                break;
        }
    }
    return true;
}

// A CR or LF in a key would split its line in the file, so Save leaves out entries holding such a
// key.
bool Writable(const std::wstring& key) {
    return key.find_first_of(L"\r\n") == std::wstring::npos;
}

} // namespace

HistoryIndex::HistoryIndex(FileSystem& files, std::wstring folder)
    : files_(files), folder_(std::move(folder)) {
    Load();
}

void HistoryIndex::Load() {
    std::string text;
    try {
        text = ReadFileBytes(files_, IndexPath(folder_));
    } catch (const Error&) {
        return; // none yet, or none that can be read
    }
    // A parse that fails midway may have filled some maps, so all three are cleared together.
    if (text.size() > kLargestIndex || !Parse(text)) {
        keys_.clear();
        numbers_.clear();
        entries_.clear();
    }
    // Save compares against this to tell whether a rewrite would change anything.
    loaded_ = entries_.size();
}

bool HistoryIndex::Parse(std::string_view text) {
    if (Take(text, '\n') != kFirstLine)
        return false;
    std::string_view folder = Take(text, '\n');
    if (Take(folder, '\t') != "folder" || FromUtf8(folder) != folder_)
        return false;
    while (!text.empty()) {
        std::string_view line = Take(text, '\n');
        const std::string_view kind = Take(line, '\t');
        if (kind == "key") {
            const std::wstring key = FromUtf8(line);
            // A key listed twice would give one key two numbers, so the index counts as damaged.
            if (!numbers_.emplace(key, std::uint32_t(keys_.size())).second)
                return false;
            keys_.push_back(key);
        } else if (kind == "entry") {
            const std::wstring name = FromUtf8(Take(line, '\t'));
            Known known;
            known.fromIndex = true;
            if (name.empty() || !ParseNumber(Take(line, '\t'), known.size) ||
                !ParseNumber(Take(line, '\t'), known.lastWrite) ||
                !ParseRuns(line, keys_.size(), known.areas))
                return false;
            entries_[name] = std::move(known);
        } else {
            return false;
        }
    }
    return true;
}

std::uint32_t HistoryIndex::Number(const std::wstring& key) {
    // New keys get the current count, so numbers stay dense from 0 and index keys_.
    const auto [found, added] = numbers_.emplace(key, std::uint32_t(keys_.size()));
    if (added)
        keys_.push_back(key);
    return found->second;
}

const HistoryIndex::Areas& HistoryIndex::Of(const HistoryEntry& entry) {
    const std::wstring name(FileNameOfPath(entry.path));
    const auto found = entries_.find(name);
    // A name whose size or last-write time changed is read again and its record replaced.
    if (found != entries_.end() && found->second.size == entry.size &&
        found->second.lastWrite == entry.lastWrite)
        return found->second.areas;
    Known known{entry.size, entry.lastWrite, {}};
    const std::vector<std::wstring> keys = ReadEntryKeys(files_, folder_, entry.path);
    known.areas.reserve(keys.size());
    for (const std::wstring& key : keys)
        known.areas.push_back(Number(key));
    // The new record has fromIndex false, so Save counts it as learned.
    return (entries_[name] = std::move(known)).areas;
}

void HistoryIndex::Save(const std::vector<HistoryEntry>& entries) {
    // Only the entries that stay, with only their keys, numbered anew in the order they come, so
    // that an entry's areas are mostly one run.
    std::unordered_map<std::uint32_t, std::uint32_t> renumbered;
    std::string keys;
    std::string lines;
    size_t keptLoaded = 0;
    size_t keptLearned = 0;
    for (const HistoryEntry& entry : entries) {
        // Entries without a current record are left out of the file.
        const auto found = entries_.find(std::wstring(FileNameOfPath(entry.path)));
        if (found == entries_.end() || found->second.size != entry.size ||
            found->second.lastWrite != entry.lastWrite)
            continue;
        const Known& known = found->second;
        bool writable = true;
        for (const std::uint32_t number : known.areas)
            writable = writable && Writable(keys_[number]);
        if (!writable)
            continue;
        Areas areas;
        areas.reserve(known.areas.size());
        for (const std::uint32_t number : known.areas) {
            // Numbers are handed out in first-use order, so an entry whose keys are new gets one
            // run such as "0-1899".
            const auto [at, added] = renumbered.emplace(number, std::uint32_t(renumbered.size()));
            if (added)
                keys += "key\t" + ToUtf8(keys_[number]) + "\n";
            areas.push_back(at->second);
        }
        lines += "entry\t" + ToUtf8(FileNameOfPath(entry.path)) + "\t" +
                 std::to_string(known.size) + "\t" + std::to_string(known.lastWrite) + "\t" +
                 FormatRuns(areas) + "\n";
        ++(known.fromIndex ? keptLoaded : keptLearned);
    }
    // Nothing new, and every loaded entry still present: e.g. 10 loaded and 10 kept skips the
    // write, 9 kept rewrites.
    if (keptLearned == 0 && keptLoaded == loaded_)
        return; // it would say what it says

    const std::string text =
        std::string(kFirstLine) + "\nfolder\t" + ToUtf8(folder_) + "\n" + keys + lines;
    PendingFile file(files_, IndexPath(folder_));
    // Any failing step returns before PutInPlace, so a failed write leaves the old index in place.
    if (file.Create(false) != 0)
        return;
    for (size_t at = 0; at < text.size();) {
        // Written in pieces of at most 1 MiB so each length fits the uint32_t size.
        const std::uint32_t size = std::uint32_t(std::min<size_t>(text.size() - at, 1 << 20));
        if (file.Write(text.data() + at, size) != 0)
            return;
        at += size;
    }
    if (file.Complete() == 0)
        file.PutInPlace();
}
