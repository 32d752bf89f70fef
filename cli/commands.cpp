#include "cli/commands.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/arguments.h"
#include "cli/commandcontext.h"
#include "cli/console.h"
#include "version.h"

namespace {

int Run(CommandContext& context) {
    switch (context.command.verb) {
    case Verb::List:
        return RunList(context);
    case Verb::Install:
        return RunInstall(context);
    case Verb::Restore:
        return RunRestore(context);
    case Verb::Save:
        return RunSave(context);
    case Verb::Check:
        return RunCheck(context);
    case Verb::Status:
        return RunStatus(context);
    case Verb::Diff:
        return RunDiff(context);
    case Verb::Add:
        return RunAdd(context);
    case Verb::History:
        return RunHistory(context);
    case Verb::Enable:
        return RunEnable(context);
    case Verb::Disable:
        return RunDisable(context);
    case Verb::Remove:
        return RunRemove(context);
    case Verb::Move:
        return RunMove(context);
    case Verb::Airports:
        return RunAirports(context);
    case Verb::Contents:
        return RunContents(context);
    case Verb::Order:
        return RunOrder(context);
    case Verb::Help:
    case Verb::Version:
        break;
    }
    return kExitUsage;
}

// Calls `each` with every line of `text`, the last one also when it is empty.
template <typename Each> void ForEachLine(const std::wstring& text, Each each) {
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        each(text.substr(start, end - start));
        start = end + 1;
    }
}

// A message of several lines names the program on its first line only.
void ReportError(Console& console, const std::wstring& message) {
    std::wstring prefix = std::wstring(kProgramName) + L": ";
    ForEachLine(message, [&](const std::wstring& line) {
        console.Err(prefix + line);
        prefix.clear();
    });
}

int RunAndReport(const std::vector<std::wstring>& arguments, FileSystem& files, Console& console,
                 Launcher& launcher) {
    const ParsedArguments parsed = ParseArguments(arguments);
    if (!parsed.error.empty()) {
        ReportError(console, parsed.error);
        console.Err(kUsageLine);
        console.Err(L"Try 'sceneryswitch-cli --help' for more.");
        return kExitUsage;
    }
    const Command& command = parsed.command;
    if (command.verb == Verb::Help) {
        ForEachLine(HelpText(), [&](const std::wstring& line) { console.Out(line); });
        return kExitDone;
    }
    if (command.verb == Verb::Version) {
        console.Out(std::wstring(kProgramName) + L" " + FromUtf8(SCENERYSWITCH_VERSION_TEXT));
        return kExitDone;
    }
    try {
        CommandContext context(command, files, console, launcher);
        return Run(context);
    } catch (const IoError& error) {
        // An error that names no file says what happened all the same, as a full disk.
        ReportError(console, ErrorBoxText(FromUtf8(IoErrorText(error.Number()))));
    } catch (const Error& error) {
        // The window's texts, with the full stop its error box adds.
        ReportError(console, ErrorBoxText(FromUtf8(error.what())));
    } catch (const std::exception& error) {
        ReportError(console, ErrorBoxText(FromUtf8(error.what())));
    }
    return kExitFailed;
}

} // namespace

int RunCommandLine(const std::vector<std::wstring>& arguments, FileSystem& files, Console& console,
                   Launcher& launcher) {
    const int exitCode = RunAndReport(arguments, files, console, launcher);
    if (WaitsForKeyAtEnd(console.Facts(), exitCode)) {
        console.Err(L"");
        console.Err(L"Press any key to close this window.");
        console.WaitForKey();
    }
    return exitCode;
}
