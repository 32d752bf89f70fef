#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenery/files/areafile.h"
#include "scenery/switching/librarywrite.h"

class FileSystem;

struct AddedArea {
    KeyedArea area;       // as it stands in the source
    std::uint64_t number; // its area number in the library
};

// Copies the areas that `names` pick from the file at `sourcePath` to the end of the library at
// `libraryPath`, in the order named: the end is the highest priority, where FS9's own Scenery
// Library puts a new area. A name picks the one area whose title or Local= folder it is, in any
// letter case as Windows compares file names. Each copied section keeps its lines byte for byte,
// ended as the library's lines end (CR LF, or LF in a library whose lines all end in LF); its
// header and Layer= take the numbers after the library's highest area number. Both files are read
// as their ANSI text, and a UTF-8 library is written as UTF-8 again (LibraryDocument). Each file is
// read once and held open until the library's new text is in place, which is written through a
// temporary file put in its place in one step, before any end mark (Ctrl-Z) it has. Raises Error,
// with nothing written, for a name that picks no area or several (listing the candidates), an area
// whose folder the library holds already, scenery.cfg, scenery.old or NewScenery.cfg as the
// library, a file that is no scenery library, a library that changed while it was being edited
// (FileChangedError), and any I/O failure. `installed`, when given, tells whether the library was
// the installed one.
std::vector<AddedArea> AddAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath, const std::wstring& sourcePath,
                                const std::vector<std::wstring>& names, HistoryTime now,
                                bool* installed = nullptr, LibraryWritten* written = nullptr);

// "Added \"LIRF Rome\" (Addon Scenery\LIRF) to Europe.cbi as [Area.031]".
std::wstring DescribeAddedArea(const AddedArea& added, const std::wstring& libraryName);
