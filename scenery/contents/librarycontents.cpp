#include "scenery/contents/librarycontents.h"

#include "scenery/format/areas.h"

std::vector<LoadedArea> LibraryContents::Loaded() const {
    std::vector<LoadedArea> loaded;
    loaded.reserve(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const KeyedArea& area = areas[i];
        loaded.push_back({area.Title(), area.Local(), static_cast<int>(areas.size() - i),
                          area.area.active, contents[i].scanned ? &contents[i] : nullptr});
    }
    return loaded;
}

LibraryContents ReadLibraryContents(FileSystem& files, const std::wstring& simulatorFolder,
                                    const std::wstring& path, ContentCache& cache,
                                    ScanObserver& observer, bool allAreas) {
    LibraryContents library;
    library.areas = ReadLibraryAreas(files, simulatorFolder, path);
    if (LoadsByLayer(path))
        SortByLayer(library.areas);
    const AreaKeys keys(simulatorFolder);
    std::vector<std::wstring> folders;
    std::vector<std::size_t> scanned; // the areas whose folders are scanned
    for (std::size_t i = 0; i < library.areas.size(); ++i) {
        const KeyedArea& area = library.areas[i];
        if ((allAreas || area.area.active) && !area.area.local.empty()) {
            folders.push_back(keys.FolderOf(area.Local()));
            scanned.push_back(i);
        }
    }
    // The observer hears of areas by their place in the library, not in the scan.
    class Placed : public ScanObserver {
    public:
        Placed(ScanObserver& inner, const std::vector<std::size_t>& places)
            : inner_(inner), places_(places) {}
        void Progress(std::size_t done, std::size_t total) override {
            inner_.Progress(done, total);
        }
        void AreaDone(std::size_t index, const AreaContents& contents) override {
            inner_.AreaDone(places_[index], contents);
        }
        bool Continue() override { return inner_.Continue(); }

    private:
        ScanObserver& inner_;
        const std::vector<std::size_t>& places_;
    } placed(observer, scanned);
    std::vector<AreaContents> found = ScanAreas(files, folders, cache, placed);
    library.contents.resize(library.areas.size());
    for (std::size_t i = 0; i < scanned.size(); ++i)
        library.contents[scanned[i]] = std::move(found[i]);
    return library;
}
