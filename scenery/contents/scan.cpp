#include "scenery/contents/scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/leftovers.h"

namespace {

constexpr SystemError kErrorHandleEof = 38; // ERROR_HANDLE_EOF: the file ended early

// A file opened for reading as a source: ranged reads through the file seam.
class FileBglSource : public BglSource {
public:
    FileBglSource(FileSystem& files, FileHandle file, std::uint64_t size)
        : files_(files), file_(file), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        auto* into = static_cast<char*>(buffer);
        while (size != 0) {
            std::uint32_t got = 0;
            const auto ask = static_cast<std::uint32_t>(std::min<std::size_t>(size, 1u << 30));
            // Where the file stands already a plain read does, with fewer calls than a ranged one.
            const SystemError error = offset == position_
                                          ? files_.Read(file_, into, ask, got)
                                          : files_.ReadAt(file_, offset, into, ask, got);
            if (error != 0)
                RaiseIoError(error);
            if (offset == position_)
                position_ += got;
            if (got == 0)
                RaiseIoError(kErrorHandleEof); // it shrank while it was read
            into += got;
            offset += got;
            size -= got;
        }
    }

private:
    FileSystem& files_;
    FileHandle file_;
    std::uint64_t size_;
    std::uint64_t position_ = 0; // where Read reads next
};

bool IsSceneryFile(std::wstring_view name) {
    return name.size() > 4 && FoldNameCase(name.substr(name.size() - 4)) == L".BGL";
}

// The cache's key for a full path: its letters in one case, as Windows compares names.
std::wstring CacheKey(std::wstring_view path) {
    return FoldNameCase(path);
}

// The cache file: a mark and version, the entries, and a checksum of all that, so that a file
// cut short or changed by anything else is known and ignored.
constexpr char kCacheMark[8] = {'S', 'S', 'W', 'C', 'O', 'N', 'T', '1'};

class CacheWriter {
public:
    void Bytes(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    template <typename T> void Value(T value) { Bytes(&value, sizeof value); }
    void Text(const std::string& text) {
        Value(static_cast<std::uint32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Wide(const std::wstring& text) {
        Value(static_cast<std::uint32_t>(text.size()));
        for (const wchar_t c : text)
            Value(static_cast<std::uint16_t>(c));
    }
    std::string& Result() { return bytes_; }

private:
    std::string bytes_;
};

class CacheReader {
public:
    CacheReader(const char* data, std::size_t size) : data_(data), size_(size) {}
    bool Bytes(void* into, std::size_t size) {
        if (size > size_ - at_)
            return false;
        std::memcpy(into, data_ + at_, size);
        at_ += size;
        return true;
    }
    template <typename T> bool Value(T& value) { return Bytes(&value, sizeof value); }
    bool Text(std::string& text) {
        std::uint32_t size = 0;
        if (!Value(size) || size > size_ - at_)
            return false;
        text.assign(data_ + at_, size);
        at_ += size;
        return true;
    }
    bool Wide(std::wstring& text) {
        std::uint32_t size = 0;
        if (!Value(size) || size > (size_ - at_) / 2)
            return false;
        text.resize(size);
        for (wchar_t& c : text) {
            std::uint16_t unit = 0;
            Value(unit);
            c = static_cast<wchar_t>(unit);
        }
        return true;
    }
    std::size_t Left() const { return size_ - at_; }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::uint64_t kChecksumStart = 0xCBF29CE484222325ULL; // FNV-1a

std::uint64_t Checksum(const char* data, std::size_t size, std::uint64_t hash = kChecksumStart) {
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 0x100000001B3ULL;
    return hash;
}

void WriteContents(CacheWriter& out, const BglContents& contents) {
    out.Value(static_cast<std::uint8_t>(contents.format));
    const BglSections& s = contents.sections;
    for (const std::uint32_t count :
         {s.airports, s.navaids, s.objects, s.exclusions, s.terrain, s.others})
        out.Value(count);
    out.Text(contents.damage);
    out.Value(static_cast<std::uint32_t>(contents.airports.size()));
    for (const BglAirport& airport : contents.airports) {
        out.Text(airport.ident);
        out.Value(airport.latitude);
        out.Value(airport.longitude);
        out.Value(airport.elevation);
        out.Value(static_cast<std::uint8_t>(airport.builtFor));
        out.Value(airport.deletes);
    }
}

bool ReadContents(CacheReader& in, BglContents& contents) {
    std::uint8_t format = 0;
    BglSections& s = contents.sections;
    std::uint32_t airports = 0;
    if (!in.Value(format) || format > static_cast<std::uint8_t>(BglFormat::Other) ||
        !in.Value(s.airports) || !in.Value(s.navaids) || !in.Value(s.objects) ||
        !in.Value(s.exclusions) || !in.Value(s.terrain) || !in.Value(s.others) ||
        !in.Text(contents.damage) || !in.Value(airports) || airports > in.Left() / 30)
        return false;
    contents.format = static_cast<BglFormat>(format);
    contents.airports.resize(airports);
    for (BglAirport& airport : contents.airports) {
        std::uint8_t builtFor = 0;
        if (!in.Text(airport.ident) || !in.Value(airport.latitude) ||
            !in.Value(airport.longitude) || !in.Value(airport.elevation) || !in.Value(builtFor) ||
            builtFor > static_cast<std::uint8_t>(BuiltFor::Newest) || !in.Value(airport.deletes))
            return false;
        airport.builtFor = static_cast<BuiltFor>(builtFor);
    }
    return true;
}

// The whole of the file at `path`, or false.
bool ReadWhole(FileSystem& files, const std::wstring& path, std::string& bytes) {
    OpenFile file(files);
    std::uint64_t size = 0;
    if (file.OpenForReading(path) != 0 || files.GetSize(file.Handle(), size) != 0 ||
        size > (std::uint64_t{1} << 31))
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::uint32_t got = 0;
        if (files.Read(file.Handle(), bytes.data() + at,
                       static_cast<std::uint32_t>(bytes.size() - at), got) != 0 ||
            got == 0)
            return false;
        at += got;
    }
    return true;
}

} // namespace

bool ContentCache::Load(FileSystem& files, const std::wstring& path) {
    entries_.clear();
    changed_ = false;
    std::string bytes;
    if (!ReadWhole(files, path, bytes) || bytes.size() < sizeof kCacheMark + 12 ||
        std::memcmp(bytes.data(), kCacheMark, sizeof kCacheMark) != 0)
        return false;
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + bytes.size() - 8, 8);
    if (Checksum(bytes.data(), bytes.size() - 8) != checksum)
        return false;
    CacheReader in(bytes.data() + sizeof kCacheMark, bytes.size() - sizeof kCacheMark - 8);
    std::uint32_t count = 0;
    if (!in.Value(count) || count > in.Left() / 16)
        return false;
    entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        if (!in.Wide(entry.path) || !in.Value(entry.size) || !in.Value(entry.lastWrite) ||
            !ReadContents(in, entry.contents)) {
            entries_.clear();
            return false;
        }
        std::wstring key = CacheKey(entry.path);
        entries_.emplace(std::move(key), std::move(entry));
    }
    if (in.Left() != 0) {
        entries_.clear();
        return false;
    }
    return true;
}

SystemError ContentCache::Save(FileSystem& files, const std::wstring& path) const {
    PendingFile file(files, path);
    if (const SystemError error = file.Create(false))
        return error;
    // Written a block at a time, so that a large cache is never held twice in memory.
    std::uint64_t checksum = kChecksumStart;
    CacheWriter out;
    const auto flush = [&](bool last) -> SystemError {
        std::string& bytes = out.Result();
        if (!last && bytes.size() < (1u << 20))
            return 0;
        checksum = Checksum(bytes.data(), bytes.size(), checksum);
        if (last)
            out.Value(checksum);
        const SystemError error =
            file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        bytes.clear();
        return error;
    };
    out.Bytes(kCacheMark, sizeof kCacheMark);
    std::uint32_t count = 0;
    for (const auto& [key, entry] : entries_)
        count += Kept(key, entry) ? 1 : 0;
    out.Value(count);
    for (const auto& [key, entry] : entries_) {
        if (!Kept(key, entry))
            continue;
        out.Wide(entry.path);
        out.Value(entry.size);
        out.Value(entry.lastWrite);
        WriteContents(out, entry.contents);
        if (const SystemError error = flush(false))
            return error;
    }
    if (const SystemError error = flush(true))
        return error;
    if (const SystemError error = file.Complete())
        return error;
    return file.PutInPlace();
}

const BglContents* ContentCache::Find(const std::wstring& path, std::uint64_t size,
                                      std::uint64_t lastWrite) {
    const auto found = entries_.find(CacheKey(path));
    if (found == entries_.end() || found->second.size != size ||
        found->second.lastWrite != lastWrite)
        return nullptr;
    found->second.used = true;
    return &found->second.contents;
}

void ContentCache::Put(const std::wstring& path, std::uint64_t size, std::uint64_t lastWrite,
                       const BglContents& contents) {
    entries_[CacheKey(path)] = Entry{path, size, lastWrite, contents, true};
    changed_ = true;
}

void ContentCache::Listed(const std::wstring& folder) {
    listed_.insert(CacheKey(folder));
}

bool ContentCache::Kept(const std::wstring& key, const Entry& entry) const {
    return entry.used || listed_.count(key.substr(0, key.find_last_of(L'\\'))) == 0;
}

bool ContentCache::Changed() const {
    return changed_ || std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
               return !Kept(entry.first, entry.second);
           });
}

std::vector<std::wstring> ContentCachePlaces(const std::wstring& simulatorFolder,
                                             const std::wstring& localAppData) {
    std::vector<std::wstring> places{JoinPath(simulatorFolder, kContentCacheName)};
    if (!localAppData.empty())
        places.push_back(JoinPath(JoinPath(localAppData, L"sceneryswitch"), L"contents.cache"));
    return places;
}

void LoadContentCache(FileSystem& files, const std::vector<std::wstring>& places,
                      ContentCache& cache) {
    for (const std::wstring& place : places)
        if (cache.Load(files, place))
            return;
}

void SaveContentCache(FileSystem& files, const std::vector<std::wstring>& places,
                      const ContentCache& cache) {
    if (!cache.Changed())
        return;
    for (size_t i = 0; i < places.size(); ++i) {
        if (i + 1 == places.size() && i != 0)
            files.CreateFolder(FolderOfPath(places[i])); // it may exist already
        RemoveLeftoversOf(files, places[i]);             // what a killed write of it left
        if (cache.Save(files, places[i]) == 0)
            return;
    }
}

BglContents ReadBglFile(FileSystem& files, const std::wstring& path, SystemError& error,
                        std::optional<std::uint64_t> listedSize) {
    error = 0;
    OpenFile file(files);
    std::uint64_t size = listedSize.value_or(0);
    if ((error = file.OpenForReading(path)) != 0 ||
        (!listedSize && (error = files.GetSize(file.Handle(), size)) != 0))
        return {};
    try {
        FileBglSource source(files, file.Handle(), size);
        return ReadBgl(source);
    } catch (const IoError& failure) {
        error = failure.Number();
    }
    return {};
}

std::vector<AreaContents> ScanAreas(FileSystem& files, const std::vector<std::wstring>& areaFolders,
                                    ContentCache& cache, ScanObserver& observer) {
    std::vector<AreaContents> areas(areaFolders.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < areaFolders.size(); ++i) {
        AreaContents& area = areas[i];
        area.sceneryFolder = JoinPath(areaFolders[i], L"scenery");
        std::vector<FileEntry> listed;
        area.error = files.ListFiles(area.sceneryFolder, listed);
        if (area.error != 0)
            continue;
        cache.Listed(area.sceneryFolder);
        std::vector<std::pair<std::wstring, FileEntry>> named;
        for (FileEntry& entry : listed)
            if (IsSceneryFile(entry.name))
                named.emplace_back(FoldNameCase(entry.name), std::move(entry));
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
        });
        for (auto& [folded, entry] : named) {
            SceneryFileContents file;
            file.name = std::move(entry.name);
            file.size = entry.size;
            file.lastWrite = entry.lastWrite;
            area.files.push_back(std::move(file));
        }
        total += area.files.size();
    }
    std::size_t done = 0;
    observer.Progress(done, total);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        AreaContents& area = areas[i];
        for (SceneryFileContents& file : area.files) {
            if (!observer.Continue())
                return areas;
            const std::wstring path = JoinPath(area.sceneryFolder, file.name);
            if (const BglContents* cached = cache.Find(path, file.size, file.lastWrite)) {
                file.contents = *cached;
            } else {
                file.contents = ReadBglFile(files, path, file.error, file.size);
                if (file.error == 0)
                    cache.Put(path, file.size, file.lastWrite, file.contents);
            }
            observer.Progress(++done, total);
        }
        area.scanned = true;
        observer.AreaDone(i, area);
    }
    return areas;
}
