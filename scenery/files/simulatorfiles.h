#pragma once

#include <string>
#include <string_view>

// The names of a simulator folder's own files, in one place. Paths are the folder, a backslash
// and the name, with no second backslash after a folder that ends in one (a drive root); an empty
// folder gives "\scenery.cfg", the root of the current drive, as the window has always read it.
inline constexpr std::wstring_view kConfigName = L"scenery.cfg";
// The backup a switch makes of scenery.cfg.
inline constexpr std::wstring_view kBackupName = L"scenery.old";
// The Scenery Library's changes that FS9 is reported to put in place at its next start.
inline constexpr std::wstring_view kNewConfigName = L"NewScenery.cfg";

class SimulatorFiles {
public:
    explicit SimulatorFiles(std::wstring folder) : folder_(std::move(folder)) {}

    const std::wstring& Folder() const { return folder_; }
    std::wstring Config() const { return File(kConfigName); }
    std::wstring Backup() const { return File(kBackupName); }
    std::wstring NewConfig() const { return File(kNewConfigName); }
    // Any file of the folder by name, such as a library.
    std::wstring File(std::wstring_view name) const {
        std::wstring path = folder_;
        if (path.empty() || (path.back() != L'\\' && path.back() != L'/'))
            path += L'\\';
        return path.append(name);
    }

private:
    std::wstring folder_;
};
