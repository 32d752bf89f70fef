#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/filesystem.h"

// A file system in memory, for tests that need no disk: folders, files with bytes, attributes and
// last-write times, a working directory, and open handles that share as Windows' do. Paths are
// Windows paths, resolved against the working directory and compared without regard to case.
// It starts with the folder C:\ alone, which is the working directory.
class MemoryFileSystem : public FileSystem {
public:
    MemoryFileSystem();

    // Creates the folder and the parents it lacks; returns `path` as given.
    std::wstring AddFolder(const std::wstring& path);
    // Creates or overwrites a file, with the parents it lacks; returns `path` as given.
    std::wstring AddFile(const std::wstring& path, const std::string& bytes,
                         std::uint32_t attributes = kAttributeNormal);
    void SetAttributes(const std::wstring& path, std::uint32_t attributes);
    // Removes a file or a folder with everything in it.
    void Remove(const std::wstring& path);

    bool Exists(const std::wstring& path) const;
    // The bytes of the file at `path`; throws when there is none.
    std::string Bytes(const std::wstring& path) const;
    // The names of the files and folders in `folder`, as they were spelled when created.
    std::set<std::wstring> Names(const std::wstring& folder) const;

    // Makes the drive `drive` (a letter) show the folder `folder`, as a mapped network drive or
    // SUBST does: "Z:\a.cbi" is then the same file as `folder`\a.cbi, under another full path.
    void MapDrive(wchar_t drive, const std::wstring& folder);

    // Another program's handle on the file at `path`: it reads, and lets others do what `share`
    // says (kShareRead, kShareWrite, kShareDelete). Held until Release.
    FileHandle Hold(const std::wstring& path, unsigned share);
    void Release(FileHandle handle);
    static constexpr unsigned kShareRead = 1;
    static constexpr unsigned kShareWrite = 2;
    static constexpr unsigned kShareDelete = 4;

    // The time that writing gives a file; it advances by one second with every write.
    std::uint64_t now = 133'000'000'000'000'000ULL;

    // How many handles are open, the program's and Hold's.
    size_t OpenHandles() const { return handles_.size(); }

    SystemError GetAttributes(const std::wstring& path, std::uint32_t& attributes) override;
    SystemError OpenForReading(const std::wstring& path, FileHandle& file) override;
    SystemError OpenForReplacing(const std::wstring& path, FileHandle& file) override;
    SystemError CreateNew(const std::wstring& path, bool shareRead, FileHandle& file) override;
    SystemError Read(FileHandle file, void* buffer, std::uint32_t size,
                     std::uint32_t& got) override;
    SystemError ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::uint32_t size,
                       std::uint32_t& got) override;
    SystemError Write(FileHandle file, const void* data, std::uint32_t size) override;
    SystemError Flush(FileHandle file) override;
    SystemError Close(FileHandle file) override;
    SystemError GetSize(FileHandle file, std::uint64_t& size) override;
    SystemError GetLastWriteTime(FileHandle file, std::uint64_t& time) override;
    SystemError SetLastWriteTime(FileHandle file, std::uint64_t time) override;
    SystemError Rename(const std::wstring& from, const std::wstring& to) override;
    SystemError Delete(const std::wstring& path) override;
    SystemError CreateFolder(const std::wstring& path) override;
    SystemError RemoveFolder(const std::wstring& path) override;
    SystemError ListFiles(const std::wstring& folder, std::vector<FileEntry>& files) override;
    SystemError ListEntries(const std::wstring& folder, std::vector<FileEntry>& entries) override;
    SystemError GetWorkingDirectory(std::wstring& folder) override;
    SystemError SetWorkingDirectory(const std::wstring& folder) override;
    SystemError GetFullPath(const std::wstring& path, std::wstring& full) override;
    SystemError GetIdentity(const std::wstring& path, FileIdentity& identity) override;

private:
    struct Node {
        std::wstring path; // full, as spelled when created
        bool folder = false;
        std::string bytes;
        std::uint32_t attributes = kAttributeNormal;
        std::uint64_t lastWrite = 0;
        std::uint64_t index = 0; // its FileIdentity's index, kept through a rename
    };
    struct Handle {
        std::wstring key;
        bool read = false;
        bool write = false;
        bool remove = false; // the right to delete, which a rename onto the file needs
        unsigned share = 0;
        size_t position = 0;
    };

    std::wstring FullPath(const std::wstring& path) const;
    // The full path folded to one case, with a mapped drive replaced by its folder: one key for
    // each file.
    std::wstring Key(const std::wstring& fullPath) const;
    Node MakeNode(const std::wstring& full, bool folder, std::string bytes,
                  std::uint32_t attributes);
    static std::wstring ParentKey(const std::wstring& key);
    // 0 when `path` names an existing node, else the error a lookup of it gives.
    SystemError Find(const std::wstring& path, Node*& node);
    SystemError Open(const std::wstring& key, bool read, bool write, bool remove, unsigned share,
                     FileHandle& file);
    // Whether a new handle with these rights and sharing can join the open ones on `key`.
    bool SharesWith(const std::wstring& key, bool read, bool write, bool remove,
                    unsigned share) const;
    Handle* Find(FileHandle file);
    SystemError List(const std::wstring& folder, bool folders, std::vector<FileEntry>& entries);

    std::map<std::wstring, Node> nodes_; // by Key
    std::map<std::uintptr_t, Handle> handles_;
    std::uintptr_t nextHandle_ = 1;
    std::uint64_t nextIndex_ = 1;
    std::map<wchar_t, std::wstring> drives_; // a folded drive letter -> the key of its folder
    std::wstring workingDirectory_ = L"C:\\";
};
