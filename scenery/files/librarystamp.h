#pragma once

#include <cstdint>

// A file's size and last-write time as they were read, so that a later write can tell whether
// another program changed the file meanwhile. In a header of its own, which windows.h can stand
// beside: the file operations' OpenFile is a Windows function's name too.
struct LibraryStamp {
    std::uint64_t size = 0;
    std::uint64_t lastWriteTime = 0; // FILETIME units
    bool operator==(const LibraryStamp&) const = default;
};
