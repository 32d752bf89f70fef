#pragma once

#include <string>

class FileSystem;

enum class SaveOutcome {
    TargetMissing,     // the folder holds no scenery.cfg; nothing was written
    DestinationExists, // a file is already there and may not be overwritten; nothing was written
    Saved,
};

// Copies `folder`\scenery.cfg byte for byte to `destination`, through a temporary file beside it,
// with its last-write time. An existing file there is replaced only when `overwrite` is set.
// Raises Error, before anything is written, for a name Windows cannot hold; on any other failure
// too, and then `destination` is as it was.
SaveOutcome SaveSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                     const std::wstring& destination, bool overwrite);
