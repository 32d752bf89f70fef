#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scenery/switching/history.h"

class FileSystem;

// The file of the history folder that remembers which areas each entry holds.
inline constexpr std::wstring_view kHistoryIndexName = L"index.txt";

// Which areas each history entry holds, kept in one small file of the history folder, so that
// pruning, which weighs the old entries at every switch, need not read every entry again. It is
// only a memory: an entry is taken from it while its name, size and last-write time are those the
// index gives, else read again; an index that is missing, damaged or made for another folder is
// ignored and made anew.
//
// Areas are given as numbers, one per key (AreaKeys), which the index hands out.
class HistoryIndex {
public:
    using Areas = std::vector<std::uint32_t>;

    // Reads the index of `folder`'s history, when there is one that can be read.
    HistoryIndex(FileSystem& files, std::wstring folder);

    // The areas of `entry` (as ListHistory gave it): from the index when it knows the entry as it
    // is, else read from the entry. Raises Error naming the entry when it cannot be read.
    const Areas& Of(const HistoryEntry& entry);
    // The number of `key`, new or known.
    std::uint32_t Number(const std::wstring& key);
    // How many numbers are handed out.
    std::size_t Count() const { return keys_.size(); }

    // Writes the index anew for `entries`, the ones that stay, when it would change. A failure is
    // no error: the index stays as it was, or there is none.
    void Save(const std::vector<HistoryEntry>& entries);

private:
    struct Known {
        std::uint64_t size = 0;
        std::uint64_t lastWrite = 0;
        Areas areas;
        bool fromIndex = false; // else learned by reading the entry
    };
    void Load();
    bool Parse(std::string_view text);

    FileSystem& files_;
    std::wstring folder_;
    std::vector<std::wstring> keys_; // by number
    std::unordered_map<std::wstring, std::uint32_t> numbers_;
    std::unordered_map<std::wstring, Known> entries_; // by file name, as listed
    std::size_t loaded_ = 0;                          // entries the index file gave
};
