#include "scenery/contents/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/path.h"
#include "scenery/contents/librarycontents.h"
#include "support/bglwriter.h"
#include "support/faultyfilesystem.h"
#include "support/memoryfilesystem.h"

namespace {

const TestAirport kHeathrow{"EGLL", 51.4775, -0.461389, 25.3};
const TestAirport kZurich{"LSZH", 47.464722, 8.549167, 432};
const std::wstring kFolder = L"C:\\FS9";
const std::wstring kCachePath = L"C:\\FS9\\sceneryswitch contents.cache";

std::vector<std::wstring> Names(const AreaContents& area) {
    std::vector<std::wstring> names;
    for (const SceneryFileContents& file : area.files)
        names.push_back(file.name);
    return names;
}

size_t Count(const std::vector<std::string>& calls, const std::string& start) {
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [&](const auto& call) { return call.starts_with(start); }));
}

class Scan : public testing::Test {
protected:
    Scan() {
        files_.AddFile(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\b_EGLL.BGL",
                       WriteAirportBgl({kHeathrow}));
        files_.AddFile(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\A_objects.bgl",
                       WriteBgl({{0x25, {}, std::string(32, '\0')}}));
        files_.AddFile(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\readme.txt", "not scenery");
        files_.AddFile(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\Z_EGLL.bgl",
                       WriteAirportBgl({kHeathrow}));
        files_.AddFile(L"C:\\FS9\\Scenery\\EURE\\scenery\\APX47.bgl",
                       WriteAirportBgl({kZurich, kHeathrow}));
    }

    std::vector<AreaContents> ScanAll(FileSystem& files, ContentCache& cache) {
        ScanObserver quiet;
        return ScanAreas(files, kAreas, cache, quiet);
    }

    const std::vector<std::wstring> kAreas = {L"C:\\FS9\\Scenery\\EURE",
                                              L"C:\\FS9\\Addon Scenery\\EGLL",
                                              L"C:\\FS9\\Addon Scenery\\Gone"};
    MemoryFileSystem files_;
};

TEST_F(Scan, ListsEachSceneryFolderOnceAndReadsItsFilesInLoadOrder) {
    FaultyFileSystem recorded(files_);
    ContentCache cache;
    const std::vector<AreaContents> areas = ScanAll(recorded, cache);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(Names(areas[1]),
              (std::vector<std::wstring>{L"A_objects.bgl", L"b_EGLL.BGL", L"Z_EGLL.bgl"}))
        << "by name in any case, .bgl files only; the last one wins";
    EXPECT_EQ(areas[1].files[1].contents.airports.at(0).ident, "EGLL");
    EXPECT_EQ(areas[0].files.at(0).contents.airports.size(), 2u);
    EXPECT_EQ(areas[2].error, kErrorPathNotFound);
    EXPECT_TRUE(areas[2].files.empty());
    EXPECT_EQ(Count(recorded.calls, "ListFiles"), 3u);
    EXPECT_EQ(Count(recorded.calls, "OpenForReading"), 4u);
    EXPECT_EQ(Count(recorded.calls, "Read"), 4u) << "one read a file";
    EXPECT_EQ(Count(recorded.calls, "GetSize"), 0u) << "the listing gives the size";
}

TEST_F(Scan, TheCacheMakesAnUnchangedScanListFoldersOnly) {
    ContentCache first;
    const std::vector<AreaContents> read = ScanAll(files_, first);
    ASSERT_EQ(first.Save(files_, kCachePath), 0u);

    ContentCache cache;
    ASSERT_TRUE(cache.Load(files_, kCachePath));
    FaultyFileSystem recorded(files_);
    const std::vector<AreaContents> cached = ScanAll(recorded, cache);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"ListFiles", "ListFiles", "ListFiles"}));
    for (size_t i = 0; i < read.size(); ++i)
        for (size_t f = 0; f < read[i].files.size(); ++f)
            EXPECT_EQ(cached[i].files[f].contents, read[i].files[f].contents);
    EXPECT_FALSE(cache.Changed()) << "nothing to write again";

    // A file written anew is read again; the others are not.
    files_.now += 10'000'000;
    files_.AddFile(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\Z_EGLL.bgl",
                   WriteAirportBgl({kZurich}));
    recorded.calls.clear();
    const std::vector<AreaContents> changed = ScanAll(recorded, cache);
    EXPECT_EQ(Count(recorded.calls, "OpenForReading Z_EGLL.bgl"), 1u);
    EXPECT_EQ(Count(recorded.calls, "OpenForReading"), 1u);
    EXPECT_EQ(changed[1].files[2].contents.airports.at(0).ident, "LSZH");
    EXPECT_TRUE(cache.Changed());
}

TEST_F(Scan, AFileGoneLeavesTheCacheAndOtherFoldersStayInIt) {
    ContentCache cache;
    ScanObserver quiet;
    ScanAreas(files_, kAreas, cache, quiet);
    files_.Remove(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\b_EGLL.BGL");
    ContentCache next;
    ASSERT_EQ(cache.Save(files_, kCachePath), 0u);
    ASSERT_TRUE(next.Load(files_, kCachePath));
    EXPECT_EQ(next.Size(), 4u);
    ScanAreas(files_, {L"C:\\FS9\\Addon Scenery\\EGLL"}, next, quiet);
    EXPECT_TRUE(next.Changed());
    ASSERT_EQ(next.Save(files_, kCachePath), 0u);
    ContentCache last;
    ASSERT_TRUE(last.Load(files_, kCachePath));
    EXPECT_EQ(last.Size(), 3u) << "the gone file dropped, EURE's file kept though not scanned";
}

TEST_F(Scan, ADamagedOrForeignCacheIsIgnoredAndWrittenAnew) {
    ContentCache made;
    ScanAll(files_, made);
    ASSERT_EQ(made.Save(files_, kCachePath), 0u);
    const std::string good = files_.Bytes(kCachePath);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    for (const std::string& bad :
         {std::string(), good.substr(0, good.size() - 1), flipped, std::string("SSWCONT1"),
          std::string(4096, '\xFF'), WriteAirportBgl({kHeathrow})}) {
        files_.AddFile(kCachePath, bad);
        ContentCache cache;
        EXPECT_FALSE(cache.Load(files_, kCachePath));
        EXPECT_EQ(cache.Size(), 0u);
        const std::vector<AreaContents> areas = ScanAll(files_, cache);
        EXPECT_EQ(areas[1].files[2].contents.airports.at(0).ident, "EGLL");
        std::vector<std::wstring> places = ContentCachePlaces(kFolder, L"");
        SaveContentCache(files_, places, cache);
        EXPECT_EQ(files_.Bytes(kCachePath), good) << "written anew";
    }
}

TEST_F(Scan, AFileThatCannotBeReadIsNamedAndTheScanGoesOn) {
    const FileHandle held = files_.Hold(L"C:\\FS9\\Addon Scenery\\EGLL\\SCENERY\\b_EGLL.BGL", 0);
    ContentCache cache;
    const std::vector<AreaContents> areas = ScanAll(files_, cache);
    EXPECT_EQ(areas[1].files[1].error, kErrorSharingViolation);
    EXPECT_EQ(areas[1].files[2].contents.airports.at(0).ident, "EGLL");
    EXPECT_EQ(cache.Size(), 3u) << "what could not be read is not cached";
    files_.Release(held);
}

TEST_F(Scan, EveryFailingCallIsNotedAndTheScanGoesOn) {
    ContentCache unfaulted;
    const std::vector<AreaContents> expected = ScanAll(files_, unfaulted);
    ForEachFailingCall(
        kErrorSharingViolation, [&]() -> FileSystem& { return files_; },
        [&](FileSystem& files) {
            ContentCache cache;
            const std::vector<AreaContents> areas = ScanAll(files, cache);
            for (size_t i = 0; i < areas.size(); ++i) {
                if (areas[i].error != 0)
                    continue; // its listing failed: the area is named, and none of its files
                ASSERT_EQ(Names(areas[i]), Names(expected[i]));
                for (size_t f = 0; f < areas[i].files.size(); ++f)
                    if (areas[i].files[f].error == 0)
                        EXPECT_EQ(areas[i].files[f].contents, expected[i].files[f].contents);
                    else
                        EXPECT_EQ(
                            cache.Find(JoinPath(areas[i].sceneryFolder, areas[i].files[f].name),
                                       areas[i].files[f].size, areas[i].files[f].lastWrite),
                            nullptr)
                            << "a file that failed is not cached";
            }
        },
        [&](const FaultRun& run) {
            EXPECT_EQ(run.message, "") << "nothing is raised";
            EXPECT_EQ(files_.OpenHandles(), 0u) << "every file is closed";
        });
}

TEST_F(Scan, TheObserverHearsProgressAndCanStop) {
    struct Stopping : ScanObserver {
        void Progress(size_t done, size_t total) override { seen.push_back({done, total}); }
        void AreaDone(size_t index, const AreaContents&) override { areas.push_back(index); }
        bool Continue() override { return seen.size() < 2; }
        std::vector<std::pair<size_t, size_t>> seen;
        std::vector<size_t> areas;
    } stopping;
    ContentCache cache;
    const std::vector<AreaContents> areas = ScanAreas(files_, kAreas, cache, stopping);
    EXPECT_EQ(stopping.seen, (std::vector<std::pair<size_t, size_t>>{{0, 4}, {1, 4}}));
    EXPECT_EQ(stopping.areas, std::vector<size_t>{0});
    EXPECT_TRUE(areas[0].scanned);
    EXPECT_FALSE(areas[1].scanned);
}

// A simulator folder that cannot be written, as under Program Files without admin rights.
class ReadOnlySimulator : public MemoryFileSystem {
public:
    SystemError CreateNew(const std::wstring& path, bool shareRead, FileHandle& file) override {
        if (path.starts_with(L"C:\\FS9\\"))
            return kErrorAccessDenied;
        return MemoryFileSystem::CreateNew(path, shareRead, file);
    }
};

TEST(ContentCachePlaces, ACacheTheSimulatorFolderRefusesGoesToLocalApplicationData) {
    ReadOnlySimulator files;
    files.AddFile(L"C:\\FS9\\Scenery\\EURE\\scenery\\APX47.bgl", WriteAirportBgl({kZurich}));
    files.AddFolder(L"C:\\Users\\pat\\AppData\\Local");
    const std::vector<std::wstring> places =
        ContentCachePlaces(kFolder, L"C:\\Users\\pat\\AppData\\Local");
    EXPECT_EQ(places,
              (std::vector<std::wstring>{
                  kCachePath, L"C:\\Users\\pat\\AppData\\Local\\sceneryswitch\\contents.cache"}));
    ContentCache cache;
    ScanObserver quiet;
    ScanAreas(files, {L"C:\\FS9\\Scenery\\EURE"}, cache, quiet);
    SaveContentCache(files, places, cache);
    EXPECT_FALSE(files.Exists(kCachePath));
    ContentCache loaded;
    LoadContentCache(files, places, loaded);
    EXPECT_EQ(loaded.Size(), 1u);
}

TEST(LibraryContents, AreasComeInTheOrderFs9LoadsThemAndOnlyActiveOnesAreScanned) {
    MemoryFileSystem files;
    files.AddFile(L"C:\\FS9\\Scenery\\EURE\\scenery\\APX47.bgl", WriteAirportBgl({kZurich}));
    files.AddFile(L"C:\\FS9\\Addon Scenery\\LSZH\\scenery\\AF2_LSZH.bgl",
                  WriteAirportBgl({kZurich}));
    files.AddFile(L"C:\\FS9\\scenery.cfg",
                  "[Area.001]\r\nTitle=LSZH Zurich\r\nLocal=Addon Scenery\\LSZH\r\nLayer=3\r\n"
                  "[Area.002]\r\nTitle=Europe\r\nLocal=Scenery\\EURE\r\nLayer=1\r\n"
                  "[Area.003]\r\nTitle=Off\r\nLocal=Addon Scenery\\OFF\r\nActive=FALSE\r\n"
                  "Layer=2\r\n");
    ContentCache cache;
    ScanObserver quiet;
    const LibraryContents library =
        ReadLibraryContents(files, kFolder, L"C:\\FS9\\scenery.cfg", cache, quiet);
    const std::vector<LoadedArea> loaded = library.Loaded();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].title, L"Europe");
    EXPECT_EQ(loaded[0].priority, 3);
    EXPECT_EQ(loaded[1].title, L"Off");
    EXPECT_EQ(loaded[1].contents, nullptr) << "not scanned";
    EXPECT_EQ(loaded[2].title, L"LSZH Zurich");
    EXPECT_EQ(loaded[2].priority, 1);
    const std::vector<AirportCopies> airports = FindAirportCopies(loaded);
    ASSERT_EQ(airports.size(), 1u);
    EXPECT_EQ(airports[0].copies[*airports[0].shown].area, 2u) << "the top of FS9's list wins";
}

} // namespace
