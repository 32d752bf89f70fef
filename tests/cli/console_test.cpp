// When the console program waits for a key before its window closes.
#include "cli/console.h"

#include <gtest/gtest.h>

#include "support/namedrows.h"

namespace {

struct WaitCase {
    const char* name;
    ConsoleFacts facts;
    int exitCode;
    bool waits;
};

const WaitCase kWaitCases[] = {
    // Started from a shortcut or Explorer: the window is the program's own.
    {"OwnWindowAfterAFailure", {1, true, true}, 3, true},
    {"OwnWindowAfterAUsageError", {1, true, true}, 2, true},
    {"OwnWindowWhenTheSimulatorDidNotStart", {1, true, true}, 4, true},
    {"OwnWindowAfterSuccess", {1, true, true}, 0, false},
    {"OwnWindowAfterDifferencesFound", {1, true, true}, 1, false},
    // A prompt or a batch file shares its console: it shows the message after the program ends.
    {"SharedWithAPrompt", {2, true, true}, 3, false},
    {"SharedWithABatchFileAndItsPrompt", {3, true, true}, 3, false},
    // Nothing to show a message in, or no key to read: a script's pipe, a CI job without stdin.
    {"NoConsole", {0, false, false}, 3, false},
    {"InputRedirected", {1, true, false}, 3, false},
    // A console no one sees: made without a window, or Wine's in a Unix terminal.
    {"ConsoleWithoutAWindow", {1, false, true}, 3, false},
};

class WaitCases : public testing::TestWithParam<WaitCase> {};

TEST_P(WaitCases, OnlyAnErrorInAWindowOfItsOwnWaits) {
    EXPECT_EQ(WaitsForKeyAtEnd(GetParam().facts, GetParam().exitCode), GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(, WaitCases, testing::ValuesIn(kWaitCases), RowName);

} // namespace
