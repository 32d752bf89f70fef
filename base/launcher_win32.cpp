#include "base/launcher.h"

#include <windows.h>

namespace {

class SystemLauncherImpl : public Launcher {
public:
    SystemError Start(const std::wstring& program, const std::wstring& folder) override {
        // The program's own path as its first argument, quoted, as Explorer starts it.
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                            /*bInheritHandles=*/FALSE, 0, nullptr, folder.c_str(), &startup,
                            &process))
            return GetLastError();
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 0;
    }
};

} // namespace

Launcher& SystemLauncher() {
    static SystemLauncherImpl launcher;
    return launcher;
}
