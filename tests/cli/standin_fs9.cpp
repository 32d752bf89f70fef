// Stands in for the simulator's fs9.exe: a window program that only writes, into its working
// directory, the file fs9-ran.txt holding that directory's path in UTF-8, and ends.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    std::string bytes(folder.size() * 3, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()),
                                     bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                     nullptr));
    // Written under another name and renamed, so that a reader never sees it half-written.
    const HANDLE file = CreateFileW(L"fs9-ran.tmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return MoveFileW(L"fs9-ran.tmp", L"fs9-ran.txt") ? 0 : 1;
}
