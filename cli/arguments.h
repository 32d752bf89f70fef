#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The console program's command line, read without touching any file.

// What a script sees: one meaning per code, the same in every command.
enum ExitCode : int {
    kExitDone = 0,       // done; check found no problem; diff found no difference
    kExitProblems = 1,   // check found problems; diff found differences
    kExitUsage = 2,      // the command line is wrong
    kExitFailed = 3,     // the operation failed; nothing was changed
    kExitNotStarted = 4, // install --start switched, but the simulator did not start
};

enum class Verb {
    List,
    Install,
    Restore,
    Save,
    Check,
    Status,
    Diff,
    Add,
    History,
    Enable,
    Disable,
    Remove,
    Move,
    Airports,
    Contents,
    Order,
    Help,
    Version
};

// Where move puts its AREA: --above OTHER, --below OTHER, --top or --bottom.
enum class MoveTo { Unset, Above, Below, Top, Bottom };

struct Command {
    Verb verb = Verb::Help;
    std::optional<std::wstring>
        library; // all but list, restore, status; check, airports, history: when given
    std::optional<std::wstring> folder; // --folder DIR
    bool force = false;                 // --force: save may overwrite, install may lose areas
    std::vector<std::wstring> names;    // diff: OTHER, when given; add and the edits: AREAs
    std::optional<std::wstring> from;   // --from SOURCE, for add
    bool start = false;                 // --start: install starts the simulator afterwards
    std::optional<size_t> entry;        // restore N: the history entry, from 1
    MoveTo moveTo = MoveTo::Unset;      // move: where AREA goes
    std::optional<std::wstring> other;  // move --above or --below: OTHER
    bool all = false;                   // airports --all: every airport, not only those copied
    bool tsv = false;                   // airports and contents --tsv: tab-separated lines
};

// A command, or the usage error that stops it (`error` set, `command` meaningless).
struct ParsedArguments {
    Command command;
    std::wstring error;
};

// Reads the arguments after the program's name. Options may stand before or after the command
// word; "--" ends them. --help and --version win over everything else.
ParsedArguments ParseArguments(const std::vector<std::wstring>& arguments);

inline constexpr wchar_t kProgramName[] = L"sceneryswitch-cli";
inline constexpr wchar_t kUsageLine[] =
    L"Usage: sceneryswitch-cli [--folder DIR] [--force] COMMAND [LIBRARY]";
// The text --help prints.
std::wstring HelpText();
