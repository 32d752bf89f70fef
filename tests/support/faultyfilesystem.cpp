#include "support/faultyfilesystem.h"

#include <gtest/gtest.h>

#include "support/errorof.h"

bool FaultRun::After(std::string_view prefix) const {
    const size_t before = failAt == 0 ? calls.size() : failAt - 1;
    return std::any_of(calls.begin(), calls.begin() + std::min(before, calls.size()),
                       [&](const std::string& call) { return call.starts_with(prefix); });
}

void ForEachFailingCall(SystemError error, const std::function<FileSystem&()>& arrange,
                        const std::function<void(FileSystem&)>& operation,
                        const std::function<void(const FaultRun&)>& check) {
    // A bound well above any operation's calls, in case a failure sends one into a loop.
    constexpr size_t kMostCalls = 10'000;
    for (size_t failAt = 0; failAt < kMostCalls; ++failAt) {
        FaultyFileSystem files(arrange());
        files.FailCall(failAt, error);
        FaultRun run;
        run.failAt = failAt;
        run.message = ErrorOf([&] { operation(files); });
        run.calls = files.calls;
        if (failAt > run.calls.size())
            return; // the run ended before the call that was to fail: all have failed
        run.failedCall = failAt == 0 ? "" : run.calls[failAt - 1];
        SCOPED_TRACE(failAt == 0
                         ? "no failure"
                         : "failing call " + std::to_string(failAt) + ": " + run.failedCall);
        check(run);
    }
    ADD_FAILURE() << "the operation made more than " << kMostCalls << " calls";
}
