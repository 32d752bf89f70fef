#include "base/fileops.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"

namespace {

constexpr std::uint32_t kCopyBlockSize = 64 * 1024;

std::wstring WithoutTrailingDots(std::wstring path) {
    while (!path.empty() && (path.back() == L'.' || path.back() == L' '))
        path.pop_back();
    return path;
}

} // namespace

void Check(SystemError error, const std::string& doing) {
    if (error == 0)
        return;
    if (doing.empty())
        RaiseIoError(error);
    RaiseFileError(doing, error);
}

PendingFile::~PendingFile() {
    if (!created_ || placed_ || kept_)
        return;
    file_.CloseQuietly();
    files_.Delete(temporary_);
}

SystemError PendingFile::Create(bool shareRead) {
    SystemError error = 0;
    for (int attempt = 1; attempt <= kTemporaryNameTries; ++attempt) {
        temporary_ = destination_ + L"." + std::to_wstring(attempt) + ending_;
        error = file_.CreateNew(temporary_, shareRead);
        if (error != kErrorFileExists)
            break;
    }
    created_ = error == 0;
    return error;
}

SystemError PendingFile::Complete() {
    const SystemError error = files_.Flush(file_.Handle());
    const SystemError closeError = file_.Close();
    return error != 0 ? error : closeError;
}

SystemError PendingFile::PutInPlaceAs(const std::wstring& destination) {
    const SystemError error = files_.Rename(temporary_, destination);
    placed_ = error == 0;
    return error;
}

size_t FileSource::Read(char* buffer, size_t capacity) {
    const auto size = static_cast<std::uint32_t>(
        std::min<size_t>(capacity, std::numeric_limits<std::uint32_t>::max()));
    std::uint32_t got = 0;
    Check(files_.Read(file_, buffer, size, got), doing_);
    return got;
}

void PendingFileSink::Write(const char* data, size_t size) {
    while (size > 0) {
        const auto chunk = static_cast<std::uint32_t>(
            std::min<size_t>(size, std::numeric_limits<std::uint32_t>::max()));
        Check(file_.Write(data, chunk), doing_);
        data += chunk;
        size -= chunk;
    }
}

std::optional<CopyFailure> CopyBytes(FileSystem& files, FileHandle from, PendingFile& to) {
    const std::unique_ptr<char[]> buffer(new char[kCopyBlockSize]);
    for (;;) {
        // Only an empty read is the end: a network drive may return short blocks anywhere.
        std::uint32_t got = 0;
        if (const SystemError error = files.Read(from, buffer.get(), kCopyBlockSize, got))
            return CopyFailure{error, true};
        if (got == 0)
            return std::nullopt;
        if (const SystemError error = to.Write(buffer.get(), got))
            return CopyFailure{error, false};
    }
}

void CopyInto(FileSystem& files, const std::wstring& source, PendingFile& copy) {
    OpenFile original(files);
    Check(original.OpenForReading(source));
    Check(copy.Create(/*shareRead=*/false));
    if (const std::optional<CopyFailure> failure = CopyBytes(files, original.Handle(), copy))
        RaiseIoError(failure->error);
    std::uint64_t lastWrite = 0;
    Check(files.GetLastWriteTime(original.Handle(), lastWrite));
    Check(original.Close());
    Check(files.SetLastWriteTime(copy.Handle(), lastWrite));
    Check(copy.Complete());
}

bool IsSameFile(FileSystem& files, const std::wstring& a, const std::wstring& b) {
    FileIdentity identityOfA, identityOfB;
    if (files.GetIdentity(a, identityOfA) == 0 && files.GetIdentity(b, identityOfB) == 0)
        return identityOfA == identityOfB;
    return SameTextIgnoringCase(WithoutTrailingDots(ResolvePath(L"", a)),
                                WithoutTrailingDots(ResolvePath(L"", b)));
}

bool IsFile(FileSystem& files, const std::wstring& path, std::uint32_t* attributes) {
    std::uint32_t found = 0;
    if (files.GetAttributes(path, found) != 0 || (found & kAttributeDirectory) != 0)
        return false;
    if (attributes)
        *attributes = found;
    return true;
}

void CheckReplaceable(FileSystem& files, const std::wstring& path, std::uint32_t attributes) {
    // Windows refuses to write or replace a read-only file; checked here so Wine refuses it too.
    if ((attributes & kAttributeReadOnly) != 0)
        RaiseIoError(kErrorAccessDenied);
    OpenFile probe(files);
    Check(probe.OpenForReplacing(path));
    Check(probe.Close());
}

void CheckCanReplace(FileSystem& files, const std::wstring& path, std::uint32_t attributes) {
    const std::string doing = "Cannot replace " + ToUtf8(path);
    if ((attributes & kAttributeDirectory) != 0)
        throw Error(doing + ": it is a folder; move or rename it");
    try {
        CheckReplaceable(files, path, attributes);
    } catch (const IoError& error) {
        RaiseFileError(doing, error.Number());
    }
}

bool CheckCanReplaceIfExists(FileSystem& files, const std::wstring& path) {
    std::uint32_t attributes = 0;
    const SystemError error = files.GetAttributes(path, attributes);
    if (error == kErrorFileNotFound || error == kErrorPathNotFound)
        return false;
    if (error != 0)
        RaiseFileError("Cannot look at " + ToUtf8(path), error);
    CheckCanReplace(files, path, attributes);
    return true;
}

namespace {

// One file read in blocks for a comparison; a read that fails ends it as a difference.
struct ComparedFile {
    explicit ComparedFile(FileSystem& files) : file(files), buffer(new char[kCopyBlockSize]) {}
    // Whether bytes are waiting; reads the next block when none are.
    bool Fill(FileSystem& files, bool& failed) {
        if (offset < size)
            return true;
        offset = 0;
        size = 0;
        if (files.Read(file.Handle(), buffer.get(), kCopyBlockSize, size) != 0)
            failed = true;
        return !failed && size != 0;
    }
    OpenFile file;
    std::unique_ptr<char[]> buffer;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

} // namespace

bool SameBytes(FileSystem& files, const std::wstring& a, const std::wstring& b) {
    ComparedFile first(files);
    ComparedFile second(files);
    if (first.file.OpenForReading(a) != 0 || second.file.OpenForReading(b) != 0)
        return false;
    bool failed = false;
    for (;;) {
        // Reads may come short anywhere, so the blocks are compared as far as both reach.
        const bool more = first.Fill(files, failed);
        if (more != second.Fill(files, failed) || failed)
            return false;
        if (!more)
            return true;
        const std::uint32_t chunk =
            std::min(first.size - first.offset, second.size - second.offset);
        if (std::memcmp(first.buffer.get() + first.offset, second.buffer.get() + second.offset,
                        chunk) != 0)
            return false;
        first.offset += chunk;
        second.offset += chunk;
    }
}
