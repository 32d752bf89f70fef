#include "base/filesystem.h"

#include <windows.h>

namespace {

SystemError LastError() {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE; // a failure is never reported as success
}

SystemError Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                 FileHandle& file) {
    const HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    file = handle;
    return 0;
}

FILETIME ToFileTime(std::uint64_t time) {
    return {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
}

// Calls `get(size, buffer)`, a Win32 function that returns the length it needs when the buffer is
// too small, until the text fits.
template <typename Get> SystemError GrowingCall(std::wstring& text, Get get) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = get(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return LastError();
        if (length < buffer.size()) {
            buffer.resize(length);
            text = std::move(buffer);
            return 0;
        }
        buffer.resize(length);
    }
}

// Hands each entry of `folder` to `take`.
template <typename Take> SystemError List(const std::wstring& folder, DWORD flags, Take take) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = folder + (folder.ends_with(L'\\') ? L"*" : L"\\*");
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, flags);
    if (search == INVALID_HANDLE_VALUE)
        return LastError();
    do {
        take(found);
    } while (FindNextFileW(search, &found));
    const SystemError error = GetLastError() == ERROR_NO_MORE_FILES ? 0 : LastError();
    FindClose(search);
    return error;
}

FileEntry Entry(const WIN32_FIND_DATAW& found) {
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return {found.cFileName, found.dwFileAttributes,
            folder ? 0 : (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
            (std::uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) |
                found.ftLastWriteTime.dwLowDateTime};
}

class Win32FileSystem : public FileSystem {
public:
    SystemError GetAttributes(const std::wstring& path, std::uint32_t& attributes) override {
        const DWORD found = GetFileAttributesW(path.c_str());
        if (found == INVALID_FILE_ATTRIBUTES)
            return LastError();
        attributes = found;
        return 0;
    }

    SystemError OpenForReading(const std::wstring& path, FileHandle& file) override {
        return Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, file);
    }

    SystemError OpenForReplacing(const std::wstring& path, FileHandle& file) override {
        // A rename onto the file deletes it: that needs DELETE, and every other handle on it
        // must share delete.
        return Open(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ, OPEN_EXISTING, file);
    }

    SystemError CreateNew(const std::wstring& path, bool shareRead, FileHandle& file) override {
        return Open(path, GENERIC_WRITE, shareRead ? FILE_SHARE_READ : 0, CREATE_NEW, file);
    }

    SystemError Read(FileHandle file, void* buffer, std::uint32_t size,
                     std::uint32_t& got) override {
        DWORD read = 0;
        if (!ReadFile(file, buffer, size, &read, nullptr))
            return LastError();
        got = read;
        return 0;
    }

    SystemError ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::uint32_t size,
                       std::uint32_t& got) override {
        // One call instead of a seek and a read. On a handle opened for synchronous reading the
        // offset is taken from OVERLAPPED and the file position moves after the bytes read, so
        // the position is put back for Read.
        LARGE_INTEGER position{};
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(file, zero, &position, FILE_CURRENT))
            return LastError();
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        got = 0;
        if (!ReadFile(file, buffer, size, &read, &at)) {
            const DWORD error = GetLastError();
            if (error != ERROR_HANDLE_EOF)
                return error != 0 ? error : ERROR_GEN_FAILURE;
        }
        got = read;
        return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) ? 0 : LastError();
    }

    SystemError Write(FileHandle file, const void* data, std::uint32_t size) override {
        DWORD written = 0;
        if (!WriteFile(file, data, size, &written, nullptr))
            return LastError();
        return written == size ? 0 : ERROR_DISK_FULL;
    }

    SystemError Flush(FileHandle file) override { return FlushFileBuffers(file) ? 0 : LastError(); }

    SystemError Close(FileHandle file) override { return CloseHandle(file) ? 0 : LastError(); }

    SystemError GetSize(FileHandle file, std::uint64_t& size) override {
        LARGE_INTEGER found;
        if (!GetFileSizeEx(file, &found))
            return LastError();
        size = static_cast<std::uint64_t>(found.QuadPart);
        return 0;
    }

    SystemError GetLastWriteTime(FileHandle file, std::uint64_t& time) override {
        FILETIME lastWrite;
        if (!GetFileTime(file, nullptr, nullptr, &lastWrite))
            return LastError();
        time = (std::uint64_t{lastWrite.dwHighDateTime} << 32) | lastWrite.dwLowDateTime;
        return 0;
    }

    SystemError SetLastWriteTime(FileHandle file, std::uint64_t time) override {
        const FILETIME lastWrite = ToFileTime(time);
        return SetFileTime(file, nullptr, nullptr, &lastWrite) ? 0 : LastError();
    }

    SystemError Rename(const std::wstring& from, const std::wstring& to) override {
        const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
        return MoveFileExW(from.c_str(), to.c_str(), flags) ? 0 : LastError();
    }

    SystemError Delete(const std::wstring& path) override {
        return DeleteFileW(path.c_str()) ? 0 : LastError();
    }

    SystemError CreateFolder(const std::wstring& path) override {
        return CreateDirectoryW(path.c_str(), nullptr) ? 0 : LastError();
    }

    SystemError RemoveFolder(const std::wstring& path) override {
        return RemoveDirectoryW(path.c_str()) ? 0 : LastError();
    }

    SystemError ListFiles(const std::wstring& folder, std::vector<FileEntry>& files) override {
        // In large blocks, as ListEntries: a scenery folder may hold hundreds of files.
        return List(folder, FIND_FIRST_EX_LARGE_FETCH, [&](const WIN32_FIND_DATAW& found) {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                files.push_back(Entry(found));
        });
    }

    SystemError ListEntries(const std::wstring& folder, std::vector<FileEntry>& entries) override {
        // Fetched in large blocks: such a folder may hold thousands of entries.
        return List(folder, FIND_FIRST_EX_LARGE_FETCH, [&](const WIN32_FIND_DATAW& found) {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L"..")
                entries.push_back(Entry(found));
        });
    }

    SystemError GetWorkingDirectory(std::wstring& folder) override {
        return GrowingCall(
            folder, [](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); });
    }

    SystemError SetWorkingDirectory(const std::wstring& folder) override {
        if (folder.empty())
            return ERROR_PATH_NOT_FOUND;
        return SetCurrentDirectoryW(folder.c_str()) ? 0 : LastError();
    }

    SystemError GetFullPath(const std::wstring& path, std::wstring& full) override {
        std::wstring made;
        if (const SystemError error = GrowingCall(made, [&](DWORD size, wchar_t* buffer) {
                return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
            }))
            return error;
        // A path that does not exist (yet) keeps the parts it has.
        if (GrowingCall(full, [&](DWORD size, wchar_t* buffer) {
                return GetLongPathNameW(made.c_str(), buffer, size);
            }) != 0)
            full = std::move(made);
        return 0;
    }

    SystemError GetIdentity(const std::wstring& path, FileIdentity& identity) override {
        // Backup semantics, so that a folder opens too.
        const HANDLE handle =
            CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return LastError();
        BY_HANDLE_FILE_INFORMATION information;
        const SystemError error =
            GetFileInformationByHandle(handle, &information) ? 0 : LastError();
        CloseHandle(handle);
        if (error == 0)
            identity = {information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) |
                            information.nFileIndexLow};
        return error;
    }
};

} // namespace

FileSystem& SystemFileSystem() {
    static Win32FileSystem files;
    return files;
}
