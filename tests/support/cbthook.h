#pragma once

#include <windows.h>

#include <functional>

// A WH_CBT hook on this thread for the time of its scope, handing each notification to `handler`;
// a handler that returns true refuses what the notification announces (the creation of a window,
// its activation...). One at a time.
class CbtHook {
public:
    using Handler = std::function<bool(int code, WPARAM wParam, LPARAM lParam)>;
    explicit CbtHook(Handler handler);
    CbtHook(const CbtHook&) = delete;
    CbtHook& operator=(const CbtHook&) = delete;
    ~CbtHook();

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);

    static inline CbtHook* current_ = nullptr;
    Handler handler_;
    HHOOK hook_ = nullptr;
};
