#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/stream.h"

// The building blocks the verbs share: handles that close themselves, files written under a
// temporary name and put in place in one step, and the clearing of temporaries a crash left.

// Runs `action` and returns what it returns; an I/O error it raises is raised again with `doing`
// in front, which names the file it was about.
template <typename Action> auto NamingFile(const std::string& doing, Action action) {
    try {
        return action();
    } catch (const IoError& error) {
        RaiseFileError(doing, error.Number());
    }
}

// Raises the I/O error of `error` unless it is 0; with `doing` in front when given, as in "Cannot
// read C:\FS9\Europe.cbi: I/O error 32: ...", which names the file.
void Check(SystemError error, const std::string& doing = {});

// A handle that is closed when it goes out of scope, unless it was closed explicitly first.
class OpenFile {
public:
    explicit OpenFile(FileSystem& files) : files_(files) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { CloseQuietly(); }

    SystemError OpenForReading(const std::wstring& path) {
        return Opened(files_.OpenForReading(path, handle_));
    }
    SystemError OpenForReplacing(const std::wstring& path) {
        return Opened(files_.OpenForReplacing(path, handle_));
    }
    SystemError CreateNew(const std::wstring& path, bool shareRead) {
        return Opened(files_.CreateNew(path, shareRead, handle_));
    }
    SystemError Close() {
        open_ = false;
        return files_.Close(handle_);
    }
    // For the way out of a failure, where a second error would say nothing new.
    void CloseQuietly() {
        if (open_)
            Close();
    }
    FileHandle Handle() const { return handle_; }

private:
    SystemError Opened(SystemError error) {
        open_ = error == 0;
        return error;
    }

    FileSystem& files_;
    FileHandle handle_ = nullptr;
    bool open_ = false;
};

// How many numbered temporary names PendingFile tries beside one destination.
inline constexpr int kTemporaryNameTries = 100;

// The ending of the temporary files beside scenery.cfg that a later replacement may delete.
inline constexpr std::wstring_view kTemporaryEnding = L".sceneryswitch-tmp";

// A file written under a temporary name beside its destination ("scenery.cfg.1.sceneryswitch-tmp")
// and put in its place in one step only once it is complete, so the destination is never seen
// half-written. Removed if it never gets there, unless Keep was called.
class PendingFile {
public:
    PendingFile(FileSystem& files, std::wstring destination,
                std::wstring_view ending = kTemporaryEnding)
        : files_(files), file_(files), destination_(std::move(destination)), ending_(ending) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Creates the file under a name that no existing file has: "<destination>.N<ending>", N from 1
    // to kTemporaryNameTries.
    SystemError Create(bool shareRead);
    SystemError Write(const void* data, std::uint32_t size) {
        return files_.Write(file_.Handle(), data, size);
    }
    // Flushes the data to the disk and closes the file.
    SystemError Complete();
    SystemError PutInPlace() { return PutInPlaceAs(destination_); }
    // Puts the complete file in the place of `destination` instead of its own.
    SystemError PutInPlaceAs(const std::wstring& destination);
    // Leaves the file where it is, as it holds a text that is nowhere else.
    void Keep() { kept_ = true; }

    FileHandle Handle() const { return file_.Handle(); }
    const std::wstring& Temporary() const { return temporary_; }

private:
    FileSystem& files_;
    OpenFile file_;
    std::wstring destination_;
    std::wstring ending_;
    std::wstring temporary_;
    bool created_ = false;
    bool placed_ = false;
    bool kept_ = false;
};

// Reads an open file through the file system, raising its I/O errors as Check does.
class FileSource : public ByteSource {
public:
    FileSource(FileSystem& files, FileHandle file, std::string doing = {})
        : files_(files), file_(file), doing_(std::move(doing)) {}
    size_t Read(char* buffer, size_t capacity) override;

private:
    FileSystem& files_;
    FileHandle file_;
    std::string doing_;
};

// Writes into a pending file, raising its I/O errors as Check does.
class PendingFileSink : public ByteSink {
public:
    explicit PendingFileSink(PendingFile& file, std::string doing = {})
        : file_(file), doing_(std::move(doing)) {}
    void Write(const char* data, size_t size) override;
    void Write(std::string_view text) { Write(text.data(), text.size()); }

private:
    PendingFile& file_;
    std::string doing_;
};

// Where copying stopped: the error of the read or of the write that failed.
struct CopyFailure {
    SystemError error;
    bool reading;
};

// Copies what is left of the open file `from` into `to`; no value when every byte got there.
std::optional<CopyFailure> CopyBytes(FileSystem& files, FileHandle from, PendingFile& to);

// Copies the file at `source` byte for byte into `copy`, created and completed here, with its
// last-write time. Raises the I/O error of the first call that fails.
void CopyInto(FileSystem& files, const std::wstring& source, PendingFile& copy);

// True when the full paths `a` and `b` name one file, however spelled: by FileIdentity when both
// exist, else by the paths' text in any case, trailing dots and spaces dropped as Windows drops
// them ("scenery.cfg." opens scenery.cfg).
bool IsSameFile(FileSystem& files, const std::wstring& a, const std::wstring& b);

// True when `path` names an existing file, not a folder.
bool IsFile(FileSystem& files, const std::wstring& path, std::uint32_t* attributes = nullptr);

// Raises the I/O error that replacing the file at `path` by a rename would meet: a read-only file
// (which Wine does not refuse) or one that another program holds. Nothing is changed.
void CheckReplaceable(FileSystem& files, const std::wstring& path, std::uint32_t attributes);

// As CheckReplaceable, but the error names the file and says what to do ("Cannot replace X: I/O
// error 32: another program has it open; ..."), and a folder is refused as well.
void CheckCanReplace(FileSystem& files, const std::wstring& path, std::uint32_t attributes);

// CheckCanReplace for the file at `path` when there is one; returns whether there is. Only a file
// known to be absent counts as absent: any other failure to look could hide one.
bool CheckCanReplaceIfExists(FileSystem& files, const std::wstring& path);

// True when the files at `a` and `b` hold the same bytes, read side by side up to the first
// difference; false when either cannot be read.
bool SameBytes(FileSystem& files, const std::wstring& a, const std::wstring& b);
