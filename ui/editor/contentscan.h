#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "scenery/contents/scan.h"

class FileSystem;

// What a scan that runs behind the window hands to the window's thread: each area as it is read,
// how far it got, and its end. The worker puts, the window takes; `wake` tells the window there is
// mail, once until it takes it and at most once each `interval` (the end at once), so that a fast
// scan leaves the window's queue empty enough for it to paint.
class ContentScanMailbox {
public:
    explicit ContentScanMailbox(std::function<void()> wake,
                                std::chrono::milliseconds interval = std::chrono::milliseconds(50))
        : wake_(std::move(wake)), interval_(interval) {}

    struct Mail {
        std::vector<std::pair<std::wstring, AreaContents>> areas; // by the folder asked for
        std::size_t done = 0;  // files read or found in the cache
        std::size_t total = 0; // files found; 0 until every folder is listed
        bool finished = false; // the scan ended, run through or stopped
        std::wstring error;    // what stopped it other than Cancel; empty when nothing did
    };

    // The worker's side.
    void Deliver(std::wstring folder, AreaContents contents);
    void Report(std::size_t done, std::size_t total);
    void Finish(std::wstring error);
    bool Cancelled() const { return cancelled_; }

    // The window's side.
    void Cancel() { cancelled_ = true; }
    // The mail since the last Take.
    Mail Take();

private:
    void Posted(std::unique_lock<std::mutex>& lock, bool now);

    std::function<void()> wake_;
    std::mutex mutex_;
    Mail mail_;
    bool woken_ = false;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point lastWake_{};
    std::atomic<bool> cancelled_{false};
};

// The scan's work, on whichever thread runs it: loads the cache from the first of `cachePlaces`
// that loads, reads the scenery folders of the area folders `folders` through it (each area
// delivered as it completes), saves the cache, and finishes. Raises nothing: what stops it is
// the finish's error.
void RunContentScan(FileSystem& files, const std::vector<std::wstring>& folders,
                    const std::vector<std::wstring>& cachePlaces,
                    ContentScanMailbox& mailbox) noexcept;
