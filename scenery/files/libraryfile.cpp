#include "scenery/files/libraryfile.h"

#include <memory>

#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"

namespace {

constexpr std::uint32_t kReadBlockSize = 64 * 1024;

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

} // namespace

LoadedLibrary LoadLibraryFile(FileSystem& files, const std::wstring& path) {
    const std::string doing = "Cannot read " + ToUtf8(path);
    OpenFile file(files);
    Check(file.OpenForReading(path), doing);
    const LibraryStamp stamp = StampOfOpenFile(files, file.Handle(), doing);
    std::string text = ReadWhole(files, file.Handle(), stamp.size, doing);
    Check(file.Close(), doing);
    return {LibraryDocument(std::move(text), FileNameOfPath(path)), stamp};
}

LibraryStamp StampOfOpenFile(FileSystem& files, FileHandle file, const std::string& doing) {
    LibraryStamp stamp;
    Check(files.GetSize(file, stamp.size), doing);
    Check(files.GetLastWriteTime(file, stamp.lastWriteTime), doing);
    return stamp;
}

LibraryStamp StampOfFile(FileSystem& files, const std::wstring& path) {
    const std::string doing = "Cannot read " + ToUtf8(path);
    OpenFile file(files);
    Check(file.OpenForReading(path), doing);
    const LibraryStamp stamp = StampOfOpenFile(files, file.Handle(), doing);
    Check(file.Close(), doing);
    return stamp;
}

std::string LibraryBytes(const LibraryDocument& document) {
    return document.Form().utf8 ? document.FileBytes() : document.Text();
}

HeldLibrary::HeldLibrary(FileSystem& files, std::wstring path)
    : files_(files), path_(std::move(path)), file_(files) {
    const std::string doing = "Cannot read " + ToUtf8(path_);
    Check(file_.OpenForReading(path_), doing);
    stamp_ = StampOfOpenFile(files_, file_.Handle(), doing);
    document_.emplace(ReadWhole(files_, file_.Handle(), stamp_.size, doing), FileNameOfPath(path_));
}
