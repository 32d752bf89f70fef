#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scenery/files/areafile.h"

class FileSystem;

// One line for each difference between the areas of the library at `libraryPath` and those of
// `otherPath`, in the other file's order (CompareAreas):
//   + "Title" (Local)                           only in the other file
//   - "Title" (Local)                           only in the library
//   ~ "Title" (Local): turned off               or turned on
//   > "Title" (Local): moved from area 9 to 7   where the library and the other file place it
// scenery.cfg and scenery.old are taken in the order FS9 loads them, by Layer= (LoadsByLayer);
// `notes`, when given, gets a note for such a file whose Layer= values leave that order uncertain
// (DescribeUncertainOrder). Raises Error when either file cannot be read or is no scenery library.
std::vector<std::wstring> DiffLibraries(FileSystem& files, const std::wstring& simulatorFolder,
                                        const std::wstring& libraryPath,
                                        const std::wstring& otherPath,
                                        std::vector<std::wstring>* notes = nullptr);

// A note on `areas`, in file order, of the file `name` that FS9 loads by Layer=, when some have no
// Layer= number or the same one as another, which leaves FS9's order of them uncertain; empty
// when none.
std::wstring DescribeUncertainOrder(const std::vector<KeyedArea>& areas, std::wstring_view name);

// Where the simulator folder stands.
struct SceneryStatus {
    std::optional<std::wstring> installed; // the library that scenery.cfg is, by name
    bool backupExists = false;
    std::optional<std::wstring> backup; // the library that scenery.old is, by name
    // A library that holds scenery.cfg's bytes, as a copy of it made by hand; and how many of its
    // areas install would give another priority, numbering them in file order.
    std::optional<std::wstring> copy;
    size_t copyAreasMoved = 0;
    std::wstring orderNote; // DescribeUncertainOrder of scenery.cfg
    // When scenery.cfg is no library: the library with the fewest areas added or removed, and
    // those areas.
    std::optional<std::wstring> closest;
    std::vector<KeyedArea> added;   // in scenery.cfg, not in the closest library
    std::vector<KeyedArea> lacking; // in the closest library, not in scenery.cfg
    bool newSceneryCfg = false;     // a NewScenery.cfg stands beside scenery.cfg
};

// Reads the state of `folder`, whose scenery.cfg must exist. A library that cannot be read is
// passed over.
SceneryStatus ReadSceneryStatus(FileSystem& files, const std::wstring& folder);

// The lines that status prints: the first ten areas added or lacking, in the order FS9 loads
// scenery.cfg, and a count of the rest, which diff lists.
std::vector<std::wstring> DescribeStatus(const SceneryStatus& status, const std::wstring& folder);
