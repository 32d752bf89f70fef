#include "scenery/files/libraryfile.h"

#include <functional>
#include <memory>

#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/leftovers.h"

namespace {

constexpr std::uint32_t kReadBlockSize = 64 * 1024;

LibraryStamp StampOf(FileSystem& files, FileHandle file, const std::string& doing) {
    LibraryStamp stamp;
    Check(files.GetSize(file, stamp.size), doing);
    Check(files.GetLastWriteTime(file, stamp.lastWriteTime), doing);
    return stamp;
}

// The bytes of the open file of `size` bytes, read to its end. Appended in blocks within the
// room reserved, with the room a document's edits grow in, so that the text is never copied.
std::string ReadWhole(FileSystem& files, FileHandle file, std::uint64_t size,
                      const std::string& doing) {
    std::string text;
    if (size > text.max_size())
        throw Error(doing + ": the file is too large");
    text.reserve(LibraryDocument::CapacityFor(static_cast<std::size_t>(size)));
    const std::unique_ptr<char[]> block(new char[kReadBlockSize]);
    FileSource source(files, file, doing);
    while (const std::size_t got = source.Read(block.get(), kReadBlockSize))
        text.append(block.get(), got);
    return text;
}

// Opens the file at `path` (for replacing it, or only for reading) and raises FileChangedError
// unless it still has `stamp`.
void CheckStamp(FileSystem& files, const std::wstring& path, const LibraryStamp& stamp,
                bool forReplacing) {
    const std::string doing = "Cannot replace " + ToUtf8(path);
    OpenFile file(files);
    Check(forReplacing ? file.OpenForReplacing(path) : file.OpenForReading(path), doing);
    const LibraryStamp now = StampOf(files, file.Handle(), doing);
    Check(file.Close(), doing);
    if (now != stamp)
        throw FileChangedError(doing +
                               ": the file changed while it was being edited; nothing was written");
}

// Writes `document` as the file at `path` once it still has `stamp`; `release` lets go of a hold
// on it once the new text stands complete beside it.
LibraryStamp WriteLibrary(FileSystem& files, const std::wstring& path,
                          const LibraryDocument& document, const LibraryStamp& stamp,
                          const std::function<void()>& release) {
    const std::string replacing = "Cannot replace " + ToUtf8(path);
    const std::string writing = "Cannot write " + ToUtf8(path);
    std::uint32_t attributes = 0;
    Check(files.GetAttributes(path, attributes), replacing);
    if ((attributes & kAttributeDirectory) != 0)
        throw Error(replacing + ": it is a folder");
    // Windows refuses to replace a read-only file; checked here so that Wine refuses it too.
    if ((attributes & kAttributeReadOnly) != 0)
        RaiseFileError(replacing, kErrorAccessDenied);
    CheckStamp(files, path, stamp, /*forReplacing=*/false);

    // Temporary files a killed write left would otherwise use up the temporary names.
    RemoveLeftoversOf(files, path);
    PendingFile written(files, path);
    Check(written.Create(/*shareRead=*/false), writing);
    PendingFileSink out(written, writing);
    std::uint64_t size = document.Text().size();
    if (document.Form().utf8) {
        // A UTF-8 library stays UTF-8: its text turns back into it.
        const std::string bytes = document.FileBytes();
        out.Write(bytes);
        size = bytes.size();
    } else {
        out.Write(document.Text());
    }
    Check(written.Complete(), writing);

    release();
    CheckStamp(files, path, stamp, /*forReplacing=*/true);
    Check(written.PutInPlace(), replacing);

    LibraryStamp placed{size, 0};
    OpenFile file(files);
    if (file.OpenForReading(path) == 0 &&
        files.GetLastWriteTime(file.Handle(), placed.lastWriteTime) != 0)
        placed.lastWriteTime = 0;
    return placed;
}

} // namespace

LoadedLibrary LoadLibraryFile(FileSystem& files, const std::wstring& path) {
    const std::string doing = "Cannot read " + ToUtf8(path);
    OpenFile file(files);
    Check(file.OpenForReading(path), doing);
    const LibraryStamp stamp = StampOf(files, file.Handle(), doing);
    std::string text = ReadWhole(files, file.Handle(), stamp.size, doing);
    Check(file.Close(), doing);
    return {LibraryDocument(std::move(text), FileNameOfPath(path)), stamp};
}

LibraryStamp SaveLibraryFile(FileSystem& files, const std::wstring& path,
                             const LibraryDocument& document, const LibraryStamp& stamp) {
    return WriteLibrary(files, path, document, stamp, [] {});
}

HeldLibrary::HeldLibrary(FileSystem& files, std::wstring path)
    : files_(files), path_(std::move(path)), file_(files) {
    const std::string doing = "Cannot read " + ToUtf8(path_);
    Check(file_.OpenForReading(path_), doing);
    stamp_ = StampOf(files_, file_.Handle(), doing);
    document_.emplace(ReadWhole(files_, file_.Handle(), stamp_.size, doing), FileNameOfPath(path_));
}

void HeldLibrary::Save() {
    stamp_ = WriteLibrary(files_, path_, *document_, stamp_, [this] { file_.CloseQuietly(); });
}
