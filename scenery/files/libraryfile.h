#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/fileops.h"
#include "scenery/files/librarystamp.h"
#include "scenery/format/document.h"

class FileSystem;

// A library file read whole into a LibraryDocument, with the stamp that its write back
// (WriteLibraryFile) checks to refuse it when another program changed the file in between.

// Raised, with nothing written, when the file to write is no longer as it was read; the editor
// offers to read it again.
class FileChangedError : public Error {
public:
    using Error::Error;
};

struct LoadedLibrary {
    LibraryDocument document;
    LibraryStamp stamp;
};

// Reads the library at `path` whole, and closes it. Raises Error naming the file for an I/O error,
// and in install's words for a file that is no scenery library.
LoadedLibrary LoadLibraryFile(FileSystem& files, const std::wstring& path);

// The size and last-write time of the open `file`; raises Error with `doing` in front.
LibraryStamp StampOfOpenFile(FileSystem& files, FileHandle file, const std::string& doing);

// The stamp of the file at `path`, which is opened for it. Raises Error naming the file.
LibraryStamp StampOfFile(FileSystem& files, const std::wstring& path);

// The bytes that `document` is written as: its text, and a UTF-8 library's text turned back into
// UTF-8, so that it stays UTF-8.
std::string LibraryBytes(const LibraryDocument& document);

// A library read for an edit and held open until its new text is in place, so that no other
// program can write it meanwhile; others may read it. Let go when it goes out of scope.
class HeldLibrary {
public:
    // Reads the library at `path` as LoadLibraryFile does, keeping it open.
    HeldLibrary(FileSystem& files, std::wstring path);

    LibraryDocument& Document() { return *document_; }
    const LibraryDocument& Document() const { return *document_; }
    const std::wstring& Path() const { return path_; }

    // The stamp the file had when it was read, and the hold on it, for WriteLibraryFile.
    const LibraryStamp& Stamp() const { return stamp_; }
    OpenFile& Hold() { return file_; }

private:
    FileSystem& files_;
    std::wstring path_;
    OpenFile file_;
    std::optional<LibraryDocument> document_;
    LibraryStamp stamp_;
};
