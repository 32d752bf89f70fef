#pragma once

#include <string>
#include <string_view>

class FileSystem;
class Registry;

// Where the simulator's setup records its folder, under HKEY_LOCAL_MACHINE.
inline constexpr std::wstring_view kSimulatorKeyPath =
    L"SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
inline constexpr std::wstring_view kExePathValueName = L"EXE Path";
// The simulator's usual installation folder.
inline constexpr std::wstring_view kDefaultSimulatorFolder =
    L"c:\\Program Files\\Microsoft Games\\Flight Simulator 9";

// The usual installation folders, tried in this order when the registry names no folder.
struct UsualFolders {
    std::wstring programFiles;
    // The same folder under the 32-bit Program Files folder, where 64-bit Windows puts the
    // simulator; empty when the system does not say where that is.
    std::wstring programFilesX86;
};

// The usual installation folders of the running system.
UsualFolders SystemUsualFolders();

// The folder of Flight Simulator 9, without a trailing backslash (a drive root keeps its own),
// or empty when none is found: the folder the registry names, else the first usual folder that
// exists, else the working directory when it has a SCENEDB folder. Raises Error when the registry
// entry has the wrong type or cannot be read.
std::wstring LocateSimulatorFolder(FileSystem& files, Registry& registry,
                                   const UsualFolders& usualFolders);
// The same with the system's registry and usual folders.
std::wstring LocateSimulatorFolder(FileSystem& files);

// The folder the console program and the editor work in: the first of the folder the registry
// names, the usual folders and the working directory that holds a scenery.cfg, so that a
// registry entry left behind by a moved simulator is passed over; empty when none does. A
// registry entry that cannot be read names no folder here. The folder is as the candidate names
// it: without a trailing backslash, but for a drive root's own.
std::wstring FindSimulatorFolder(FileSystem& files, Registry& registry,
                                 const UsualFolders& usualFolders);
// The same with the system's registry and usual folders.
std::wstring FindSimulatorFolder(FileSystem& files);
