#include "base/folderwatch.h"

#include <windows.h>

namespace {

class SystemFolderWatch final : public FolderWatch {
public:
    SystemFolderWatch(HANDLE notification, std::function<void()> changed)
        : notification_(notification), changed_(std::move(changed)),
          stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (stop_)
            thread_ = CreateThread(nullptr, 0, Wait, this, 0, nullptr);
    }
    SystemFolderWatch(const SystemFolderWatch&) = delete;
    SystemFolderWatch& operator=(const SystemFolderWatch&) = delete;
    ~SystemFolderWatch() override {
        if (thread_) {
            SetEvent(stop_);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (stop_)
            CloseHandle(stop_);
        FindCloseChangeNotification(notification_);
    }

    bool Running() const { return thread_ != nullptr; }

private:
    static DWORD WINAPI Wait(void* self) {
        auto& watch = *static_cast<SystemFolderWatch*>(self);
        const HANDLE handles[] = {watch.stop_, watch.notification_};
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            // No exception leaves the thread: the news is only handed on.
            try {
                watch.changed_();
            } catch (...) {
            }
            if (!FindNextChangeNotification(watch.notification_))
                break;
        }
        return 0;
    }

    HANDLE notification_;
    std::function<void()> changed_;
    HANDLE stop_;
    HANDLE thread_ = nullptr;
};

} // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::wstring& folder,
                                         std::function<void()> changed) {
    const HANDLE notification = FindFirstChangeNotificationW(
        folder.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (notification == INVALID_HANDLE_VALUE)
        return nullptr;
    auto watch = std::make_unique<SystemFolderWatch>(notification, std::move(changed));
    if (!watch->Running())
        return nullptr;
    return watch;
}
