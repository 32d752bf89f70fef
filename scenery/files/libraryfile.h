#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/fileops.h"
#include "scenery/format/document.h"

class FileSystem;

// A library file read whole into a LibraryDocument and written back in one step, refused when
// another program changed the file in between.

// A file's size and last-write time as they were read, so that a later write can tell whether
// another program changed the file meanwhile.
struct LibraryStamp {
    std::uint64_t size = 0;
    std::uint64_t lastWriteTime = 0; // FILETIME units
    bool operator==(const LibraryStamp&) const = default;
};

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

// Writes the text of `document` as the file at `path`, through a temporary file beside it put in
// its place in one step, once the file still has `stamp`; returns the new file's stamp (its time
// 0 when it cannot be read back, which a later save takes for a change). Refuses before any file
// changes: FileChangedError when the file's size or last-write time differ from `stamp`, Error for
// a read-only file, one another program holds, and any I/O failure. Clears the temporary files a
// killed write of `path` left.
LibraryStamp SaveLibraryFile(FileSystem& files, const std::wstring& path,
                             const LibraryDocument& document, const LibraryStamp& stamp);

// A library read for an edit and held open until its new text is in place, so that no other
// program can write it meanwhile; others may read it. Let go when it goes out of scope.
class HeldLibrary {
public:
    // Reads the library at `path` as LoadLibraryFile does, keeping it open.
    HeldLibrary(FileSystem& files, std::wstring path);

    LibraryDocument& Document() { return *document_; }
    const LibraryDocument& Document() const { return *document_; }
    const std::wstring& Path() const { return path_; }

    // Writes the document as SaveLibraryFile does, letting go of the file only once the new text
    // stands complete beside it, just before it is put in place.
    void Save();

private:
    FileSystem& files_;
    std::wstring path_;
    OpenFile file_;
    std::optional<LibraryDocument> document_;
    LibraryStamp stamp_;
};
