#pragma once

#include <span>
#include <string>
#include <vector>

#include "scenery/contents/copies.h"
#include "scenery/contents/scan.h"
#include "scenery/files/areafile.h"

class FileSystem;

// What the areas of one library (or scenery.cfg) hold, in FS9's load order.
struct LibraryContents {
    std::vector<KeyedArea> areas;       // in load order: the lowest priority first
    std::vector<AreaContents> contents; // one for each area; unscanned for areas not asked for
    // The areas as the copy rules take them, pointing into `contents`.
    std::vector<LoadedArea> Loaded() const;
};

// Reads the areas of the library at `path` in the order FS9 loads them (a library's file order,
// scenery.cfg's and scenery.old's Layer= order: SortByLayer) and scans the scenery folders of its
// active areas, or of every area with `allAreas`, through `cache`. Raises Error when the file is
// no scenery library or cannot be read; a scenery folder or file that cannot be read is noted in
// its place.
LibraryContents ReadLibraryContents(FileSystem& files, const std::wstring& simulatorFolder,
                                    const std::wstring& path, ContentCache& cache,
                                    ScanObserver& observer, bool allAreas = false);
