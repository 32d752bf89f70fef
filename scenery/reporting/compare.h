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
// scenery.cfg and scenery.old are taken in the order FS9 loads them, by Layer= (LoadsByLayer).
// Raises Error when either file cannot be read or is no scenery library.
std::vector<std::wstring> DiffLibraries(FileSystem& files, const std::wstring& simulatorFolder,
                                        const std::wstring& libraryPath,
                                        const std::wstring& otherPath);

// Where the simulator folder stands.
struct SceneryStatus {
    std::optional<std::wstring> installed; // the library that scenery.cfg is, by name
    bool backupExists = false;
    std::optional<std::wstring> backup; // the library that scenery.old is, by name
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
