#include "base/fileholders.h"

#include <windows.h>

#include <restartmanager.h>

#include <algorithm>

std::vector<std::wstring> ProgramsHoldingFile(const std::wstring& path) {
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = L"";
    if (RmStartSession(&session, 0, key) != ERROR_SUCCESS)
        return {};
    std::vector<std::wstring> names;
    LPCWSTR resources[] = {path.c_str()};
    if (RmRegisterResources(session, 1, resources, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
        std::vector<RM_PROCESS_INFO> processes;
        UINT needed = 0, count = 0;
        DWORD reasons = 0;
        DWORD result = ERROR_MORE_DATA;
        // The list may grow between the call that sizes it and the one that fills it.
        for (int attempt = 0; attempt < 3 && result == ERROR_MORE_DATA; ++attempt) {
            processes.resize(needed);
            count = needed;
            result = RmGetList(session, &needed, &count, processes.data(), &reasons);
        }
        if (result == ERROR_SUCCESS) {
            for (UINT i = 0; i < count && i < processes.size(); ++i) {
                if (processes[i].Process.dwProcessId == GetCurrentProcessId())
                    continue;
                const std::wstring name = processes[i].strAppName;
                if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        }
    }
    RmEndSession(session);
    return names;
}
