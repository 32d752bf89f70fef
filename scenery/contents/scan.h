#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "scenery/contents/bgl.h"

class FileSystem;

// One scenery file of an area and what it holds.
struct SceneryFileContents {
    std::wstring name; // as the folder lists it, such as "AF2_EGLL.bgl"
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;
    BglContents contents;
    SystemError error = 0; // it could not be read, and `contents` says nothing
};

// What the scenery folder of one area holds.
struct AreaContents {
    std::wstring sceneryFolder; // the folder listed: the area's folder and its scenery subfolder
    SystemError error = 0;      // the folder could not be listed; kErrorPathNotFound when absent
    // Its .bgl files in the order FS9 loads them: by name, so that the file whose name sorts
    // last is loaded last and wins.
    std::vector<SceneryFileContents> files;
    bool scanned = false; // false for an area a stopped scan did not reach
};

// What each file held when it was last read, by its path, size and last-write time, so that a
// scan of unchanged files reads none of them. Only a cache: a missing, damaged or foreign cache
// file is read as an empty cache and written anew.
class ContentCache {
public:
    // Reads the cache file at `path`; returns false (an empty cache) when it is missing, cannot
    // be read, or is no cache of this program's.
    bool Load(FileSystem& files, const std::wstring& path);
    // Writes the entries still worth keeping (see Listed), through a file put in place in one step;
    // returns the error that stopped it, or 0.
    SystemError Save(FileSystem& files, const std::wstring& path) const;

    // The contents of the file at `path` (a full path) when its size and time are as cached.
    const BglContents* Find(const std::wstring& path, std::uint64_t size, std::uint64_t lastWrite);
    void Put(const std::wstring& path, std::uint64_t size, std::uint64_t lastWrite,
             const BglContents& contents);
    // The scenery folder `folder` was listed whole: a cached file in it that no Find asks for is
    // gone or changed, and Save drops it. Entries of other folders are kept.
    void Listed(const std::wstring& folder);
    // Whether Save would write anything other than what Load read.
    bool Changed() const;
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::wstring path;
        std::uint64_t size = 0;
        std::uint64_t lastWrite = 0;
        BglContents contents;
        bool used = false;
    };
    bool Kept(const std::wstring& key, const Entry& entry) const;

    std::unordered_map<std::wstring, Entry> entries_; // by the path in one case
    std::unordered_set<std::wstring> listed_;         // folders in one case
    bool changed_ = false;
};

// The cache file's name, beside the history folder in the simulator folder.
inline constexpr std::wstring_view kContentCacheName = L"sceneryswitch contents.cache";

// Where the cache is read from and written to, in that order of preference: the simulator folder,
// then a folder of the user's local application data (`localAppData`, when known), for a
// simulator folder that cannot be written.
std::vector<std::wstring> ContentCachePlaces(const std::wstring& simulatorFolder,
                                             const std::wstring& localAppData);
// Loads the first cache of `places` that loads.
void LoadContentCache(FileSystem& files, const std::vector<std::wstring>& places,
                      ContentCache& cache);
// Saves the cache, when it changed, in the first of `places` that takes it, making the last
// place's folder when it is missing. Failing everywhere loses nothing but time.
void SaveContentCache(FileSystem& files, const std::vector<std::wstring>& places,
                      const ContentCache& cache);

// Hears how a scan goes, on the scanning thread, and may stop it.
class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    // `done` of `total` files read or found in the cache; total is known once every folder is
    // listed.
    virtual void Progress(std::size_t /*done*/, std::size_t /*total*/) {}
    // Area `index` is complete, with `contents`.
    virtual void AreaDone(std::size_t /*index*/, const AreaContents& /*contents*/) {}
    // Asked between files; false stops the scan, leaving the areas not reached unscanned.
    virtual bool Continue() { return true; }
};

// Reads what the scenery folders of the areas whose folders are `areaFolders` (full paths, as
// AreaKeys::FolderOf resolves them) hold: one listing of each area's scenery subfolder, found in
// any letter case as Windows finds names, then each .bgl file there, taken from `cache` when its
// size and last-write time are unchanged, else read (ReadBgl) and put in the cache. A folder or a
// file that cannot be read is noted in its place and the scan goes on. It touches nothing but its
// arguments, so a window may run it on a thread of its own, with a file system that may be called
// from there (the real one may) and a cache that the window leaves alone meanwhile.
std::vector<AreaContents> ScanAreas(FileSystem& files, const std::vector<std::wstring>& areaFolders,
                                    ContentCache& cache, ScanObserver& observer);

// The contents of one file at `path`, read through the file seam, as large as `listedSize` when a
// listing gave it (a file that is shorter now fails with error 38), else as its size now.
BglContents ReadBglFile(FileSystem& files, const std::wstring& path, SystemError& error,
                        std::optional<std::uint64_t> listedSize = std::nullopt);
