#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

// Every file-system call the programs make, one Win32 call each (one search for a listing), so
// that a test can answer them from memory or fail any one of them. Every call returns 0 on success
// or the system error number.
using FileHandle = void*;

// One file or folder of a folder listing, with the size and last-write time the same search gives,
// so that a listing alone tells whether a file changed.
struct FileEntry {
    std::wstring name; // without the folder
    std::uint32_t attributes;
    std::uint64_t size = 0;      // 0 for a folder
    std::uint64_t lastWrite = 0; // a FILETIME value, as GetLastWriteTime gives it
    bool operator==(const FileEntry&) const = default;
};

// What tells one file from every other, whatever path names it (another drive letter mapped to the
// same folder, a short 8.3 name, a hard link): its volume's serial number and its index on that
// volume, as GetFileInformationByHandle gives them. A file keeps it through a rename.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual SystemError GetAttributes(const std::wstring& path, std::uint32_t& attributes) = 0;
    // Others may read the file while it is open, nobody may write it.
    virtual SystemError OpenForReading(const std::wstring& path, FileHandle& file) = 0;
    // Opens an existing file without changing it, with the rights that writing it and replacing
    // it by a rename need; others may read it meanwhile. So it fails, as the rename would, while
    // another program holds the file without letting others delete it.
    virtual SystemError OpenForReplacing(const std::wstring& path, FileHandle& file) = 0;
    // Creates a file that must not exist yet; `shareRead` lets others read it meanwhile.
    virtual SystemError CreateNew(const std::wstring& path, bool shareRead, FileHandle& file) = 0;
    // Reads up to `size` bytes; `got` is 0 only at the end of the file.
    virtual SystemError Read(FileHandle file, void* buffer, std::uint32_t size,
                             std::uint32_t& got) = 0;
    // Reads up to `size` bytes from `offset` of a file opened for reading, without moving the
    // position Read reads from; `got` is less than `size` only at the end of the file.
    virtual SystemError ReadAt(FileHandle file, std::uint64_t offset, void* buffer,
                               std::uint32_t size, std::uint32_t& got) = 0;
    virtual SystemError Write(FileHandle file, const void* data, std::uint32_t size) = 0;
    virtual SystemError Flush(FileHandle file) = 0;
    virtual SystemError Close(FileHandle file) = 0;
    virtual SystemError GetSize(FileHandle file, std::uint64_t& size) = 0;
    // Last-write times as FILETIME values: 100 ns units since 1601, UTC.
    virtual SystemError GetLastWriteTime(FileHandle file, std::uint64_t& time) = 0;
    virtual SystemError SetLastWriteTime(FileHandle file, std::uint64_t time) = 0;
    // Puts `from` in the place of `to` in one step, replacing `to` if it exists.
    virtual SystemError Rename(const std::wstring& from, const std::wstring& to) = 0;
    virtual SystemError Delete(const std::wstring& path) = 0;
    // Creates the folder `path` in its existing parent; kErrorAlreadyExists when a file or folder
    // of that name is there.
    virtual SystemError CreateFolder(const std::wstring& path) = 0;
    // Removes the folder `path`, which must be empty (else kErrorDirectoryNotEmpty).
    virtual SystemError RemoveFolder(const std::wstring& path) = 0;
    // The files in `folder` with their attributes, folders left out, in no order.
    virtual SystemError ListFiles(const std::wstring& folder, std::vector<FileEntry>& files) = 0;
    // The files and folders in `folder` with their attributes, in no order, without "." and "..":
    // one search that answers for all of them, where a lookup each would take longer.
    virtual SystemError ListEntries(const std::wstring& folder,
                                    std::vector<FileEntry>& entries) = 0;
    // The process's working directory as a full path; a drive root keeps its backslash.
    virtual SystemError GetWorkingDirectory(std::wstring& folder) = 0;
    // Makes `folder` the working directory; on failure it stays as it was. Empty text names no
    // folder.
    virtual SystemError SetWorkingDirectory(const std::wstring& folder) = 0;
    // `path` as Windows itself reads it: made full against the working directory (also "C:name",
    // against drive C:'s own), "." and ".." parts, "/", trailing dots and spaces dealt with, and
    // the short 8.3 parts of an existing path given their long names.
    virtual SystemError GetFullPath(const std::wstring& path, std::wstring& full) = 0;
    // The identity of the file or folder at `path`. Asks for no access and shares everything, so
    // that it works while other programs hold the file, whatever they let others do.
    virtual SystemError GetIdentity(const std::wstring& path, FileIdentity& identity) = 0;
};

// The real file system.
FileSystem& SystemFileSystem();

constexpr std::uint32_t kAttributeReadOnly = 0x1;   // FILE_ATTRIBUTE_READONLY
constexpr std::uint32_t kAttributeHidden = 0x2;     // FILE_ATTRIBUTE_HIDDEN
constexpr std::uint32_t kAttributeSystem = 0x4;     // FILE_ATTRIBUTE_SYSTEM
constexpr std::uint32_t kAttributeDirectory = 0x10; // FILE_ATTRIBUTE_DIRECTORY
constexpr std::uint32_t kAttributeNormal = 0x80;    // FILE_ATTRIBUTE_NORMAL

// Whether `path` exists and has the directory attribute; nothing else is followed.
bool IsDirectory(FileSystem& files, const std::wstring& path);

// The working directory, or empty when the system does not say.
std::wstring WorkingDirectory(FileSystem& files);

// `path` as GetFullPath gives it, or as it is when that fails.
std::wstring FullPath(FileSystem& files, const std::wstring& path);

// A last-write time cut to the two-second steps of a DOS date and time; a time outside the DOS
// years 1980 to 2107 stays as it is.
std::uint64_t ToDosTimeResolution(std::uint64_t time);
