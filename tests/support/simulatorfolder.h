#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/tempfolder.h"

// A simulator folder on the disk, for the verbs' tests on real files: a fresh temporary folder
// that the test fills, the names of its usual files, and other programs' handles on them, closed
// at the end.
class SimulatorFolder {
public:
    explicit SimulatorFolder(const std::wstring& name = L"sceneryswitch-simulator");
    SimulatorFolder(const SimulatorFolder&) = delete;
    SimulatorFolder& operator=(const SimulatorFolder&) = delete;
    ~SimulatorFolder();

    std::wstring Config() const { return folder / L"scenery.cfg"; }
    std::wstring Backup() const { return folder / L"scenery.old"; }
    std::wstring Library() const { return folder / L"library.cbi"; }

    // Another program's handle on `path`, sharing it only as `share` allows, until the end.
    void Hold(const std::wstring& path, DWORD share);
    // `message` with "{folder}" replaced by the folder's path.
    std::string Filled(const std::string& message) const;

    TempFolder folder;

private:
    std::vector<HANDLE> held_;
};
