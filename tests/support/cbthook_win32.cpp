#include "support/cbthook.h"

#include <stdexcept>

CbtHook::CbtHook(Handler handler) : handler_(std::move(handler)) {
    if (current_)
        throw std::logic_error("one CBT hook at a time");
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

CbtHook::~CbtHook() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
}

LRESULT CALLBACK CbtHook::Hook(int code, WPARAM wParam, LPARAM lParam) {
    // No exception may cross the system's call: one from a handler passes the notification on.
    try {
        if (code >= 0 && current_ && current_->handler_(code, wParam, lParam))
            return 1;
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
