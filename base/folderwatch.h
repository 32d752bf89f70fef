#pragma once

#include <functional>
#include <memory>
#include <string>

// Watching a folder for files that other programs add, remove, rename or write, so that a window
// can show the folder as it is now.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
};

// Starts watching the files of `folder` (not its subfolders): `changed` runs after each batch of
// changes, on a thread of the watch's own, until the watch is destroyed, so it must only hand the
// news on (post a window message). None when the folder cannot be watched.
using FolderWatcher = std::function<std::unique_ptr<FolderWatch>(const std::wstring& folder,
                                                                 std::function<void()> changed)>;

// The system's change notifications (FindFirstChangeNotification).
std::unique_ptr<FolderWatch> WatchFolder(const std::wstring& folder, std::function<void()> changed);
