#include "base/folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include "base/path.h"
#include "base/text.h"

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring CurrentDirectory() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0)
            return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        // Too small: `length` is the size needed, its NUL included.
        folder.resize(length);
    }
}

namespace {

// Calls `get(size, buffer)`, a Win32 function that returns the length it needs when the buffer
// is too small, until the text fits; empty on failure.
template <typename Get> std::wstring GrowingCall(Get get) {
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = get(static_cast<DWORD>(text.size()), text.data());
        if (length == 0)
            return {};
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length);
    }
}

} // namespace

std::wstring FullLongPath(const std::wstring& path) {
    if (path.empty())
        return path;
    const std::wstring full = GrowingCall([&](DWORD size, wchar_t* buffer) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    if (full.empty())
        return path;
    const std::wstring longName = GrowingCall(
        [&](DWORD size, wchar_t* buffer) { return GetLongPathNameW(full.c_str(), buffer, size); });
    return longName.empty() ? full : longName;
}

unsigned long SetWorkingDirectory(const std::wstring& folder) {
    if (folder.empty())
        return ERROR_PATH_NOT_FOUND;
    return SetCurrentDirectoryW(folder.c_str()) ? 0 : GetLastError();
}

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (size < path.size()) {
            path.resize(size);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramFilesX86Folder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

std::vector<std::wstring> ListLibraryFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    // Every name, filtered here: a "*.cbi" pattern would also match the short names of longer
    // extensions such as ".cbix".
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    constexpr DWORD skipped =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        if (!(found.dwFileAttributes & skipped) && MatchesLibraryMask(found.cFileName))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return LessIgnoringCase(a, b); });
    return names;
}
