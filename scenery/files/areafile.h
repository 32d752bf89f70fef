#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scenery/format/areas.h"

class FileSystem;

// An area with its identity (AreaKeys).
struct KeyedArea {
    SceneryArea area;
    std::wstring key;

    // Its Title= and Local= values converted from ANSI.
    std::wstring Title() const;
    std::wstring Local() const;
};

// Reads the file at `path` as its ANSI text (SceneryTextFile) with an AreaReader, which `read`
// reads. Raises the I/O error of a file that cannot be read.
void WithAreaReader(FileSystem& files, const std::wstring& path,
                    const std::function<void(AreaReader&)>& read);

// Reads the areas of the file at `path` in order and hands each to `visit`, which returns false
// to stop the reading there. Raises the I/O error of a file that cannot be read.
void ReadAreas(FileSystem& files, const std::wstring& simulatorFolder, const std::wstring& path,
               const std::function<bool(KeyedArea&)>& visit);

// ReadAreas for a caller that may only count the areas of a scenery library: after `visit` stops,
// the rest of the file is read too, and the result tells whether the file is a library
// (DescribeNonLibrary has nothing to say of it).
bool ReadAreasOfLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                        const std::wstring& path, const std::function<bool(KeyedArea&)>& visit);

// All areas of the file at `path`, and its facts. Raises the I/O error of a file that cannot be
// read.
std::vector<KeyedArea> ReadAllAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                    const std::wstring& path, LibraryFacts* facts = nullptr);

// Reads the file at `path` once, streaming, and raises Error naming the file and why it is no
// scenery library (see DescribeNonLibrary), or the I/O error that kept it from being read.
void CheckIsSceneryLibrary(FileSystem& files, const std::wstring& path);

// CheckIsSceneryLibrary that also hands every area of the file to `visit` on the way, so that a
// caller who needs both reads the file once.
void ReadLibrary(FileSystem& files, const std::wstring& simulatorFolder, const std::wstring& path,
                 const std::function<void(const KeyedArea&)>& visit);

// The areas of a file, refused with Error when the file is no scenery library.
std::vector<KeyedArea> ReadLibraryAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                        const std::wstring& path);

// True for scenery.cfg, scenery.old and NewScenery.cfg by their names, in any folder: the files FS9
// loads, or a restore or FS9 puts in place, whose priority is their Layer= values (LayerOrder), not
// their file order.
bool LoadsByLayer(std::wstring_view path);

// `areas`, read in file order, put in the order FS9 loads them (LayerOrder).
void SortByLayer(std::vector<KeyedArea>& areas);

// An area as a player knows it: "\"LIRF Rome\" (Addon Scenery\LIRF)".
std::wstring DescribeArea(const KeyedArea& area);
