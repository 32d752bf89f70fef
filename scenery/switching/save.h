#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "scenery/switching/history.h"

class FileSystem;

enum class SaveOutcome {
    TargetMissing,     // the folder holds no scenery.cfg; nothing was written
    DestinationExists, // a file is already there and may not be overwritten; nothing was written
    Saved,
};

// The file name a library saved as `name` gets: `name` with ".cbi" added unless it ends in ".cbi"
// in any case already, so that a save never writes over anything but a library. Raises Error
// for a name with a folder or a drive in it, or "." and "..": a library is saved in the
// simulator folder, beside the others.
std::wstring LibraryFileName(const std::wstring& name);

// The library that saving the configuration `bytes` (scenery.cfg, scenery.old, NewScenery.cfg)
// gives: its areas in the order FS9 loads them (InLayerOrder), so that installing the library
// gives them the same priority, and byte for byte when that is the file's order. With `keep`, one
// flag per area in file order, only the flagged areas, each with its bytes.
std::string ConfigurationAsLibrary(std::string bytes, std::span<const bool> keep = {});

// Copies `folder`\scenery.cfg to `destination` with its last-write time, as
// ConfigurationAsLibrary gives it, written as WriteLibraryFile writes, so that a library it
// replaces is kept in the history at `now` first (`kept` and `keptNumber`, when given, tell which
// entry keeps it). An existing file there is replaced only when `overwrite` is set. Raises Error,
// before anything is written, for a name Windows cannot hold or one that does not end in ".cbi";
// on any other failure too, and then `destination` is as it was.
SaveOutcome SaveSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                     const std::wstring& destination, bool overwrite,
                                     HistoryTime now, std::optional<HistoryEntry>* kept = nullptr,
                                     std::size_t* keptNumber = nullptr);
