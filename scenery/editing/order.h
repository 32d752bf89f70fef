#pragma once

#include <cstddef>
#include <string>

#include "scenery/switching/librarywrite.h"

class FileSystem;

// What putting a library in Layer= order did.
struct OrderedLibrary {
    std::size_t areas = 0;  // the library's areas
    std::size_t moved = 0;  // the areas whose place in the file changed; 0 when nothing changed
    LibraryWritten written; // when it changed: the entry that keeps the old file
};

// Puts the area sections of the library at `libraryPath` in the order its Layer= values give
// (InLayerOrder), each section with every byte it had, so that install, which numbers the areas in
// file order, keeps the priority they give. A library in that order already is not written;
// otherwise it is written as WriteLibraryFile writes, which keeps the old file in the history at
// `now`. Raises Error, with nothing written, as the edits do (EditAreas): for scenery.cfg,
// scenery.old or NewScenery.cfg, a file that is no scenery library, one that changed meanwhile,
// and any I/O failure, the history's included.
OrderedLibrary OrderLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                            const std::wstring& libraryPath, HistoryTime now);

// "Put the areas of Europe.cbi in Layer= order: 3 of 41 areas moved", or that it was so already.
std::wstring DescribeOrderedLibrary(const OrderedLibrary& ordered, const std::wstring& libraryName);
