#include "cli/commandcontext.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/reporting/check.h"
#include "scenery/reporting/compare.h"
#include "scenery/switching/replace.h"

int RunCheck(CommandContext& context) {
    std::wstring path = context.config;
    if (context.command.library) {
        path = context.ReadableLibrary(*context.command.library);
    } else if (!IsFile(context.files, context.config)) {
        throw Error(kWrongFolderText);
    }
    const CheckReport report = NamingFile("Cannot read " + ToUtf8(path), [&] {
        return CheckSceneryLibrary(context.files, context.folder, path);
    });
    for (const std::wstring& problem : report.fileProblems)
        context.console.Out(problem);
    for (const AreaProblem& problem : report.problems)
        context.console.Out(DescribeProblem(problem));
    for (const std::wstring& note : report.notes)
        context.console.Out(note);
    if (report.fileProblems.empty())
        for (const std::wstring& note : ContentNotesOf(context, path))
            context.console.Out(note);
    context.console.Out(DescribeSummary(report));
    return report.problems.empty() && report.fileProblems.empty() ? kExitDone : kExitProblems;
}

int RunStatus(CommandContext& context) {
    context.ConfigOr(std::nullopt);
    const SceneryStatus status =
        NamingFile("Cannot read the scenery files in " + ToUtf8(context.folder),
                   [&] { return ReadSceneryStatus(context.files, context.folder); });
    for (const std::wstring& line : DescribeStatus(status, context.folder))
        context.console.Out(line);
    return kExitDone;
}

int RunDiff(CommandContext& context) {
    const std::wstring library = context.ReadableLibrary(*context.command.library);
    const std::optional<std::wstring> otherName =
        context.command.names.empty() ? std::nullopt : std::optional(context.command.names.front());
    const std::wstring other = context.ConfigOr(otherName);
    std::vector<std::wstring> notes;
    const std::vector<std::wstring> lines =
        NamingFile("Cannot compare " + ToUtf8(library) + " with " + ToUtf8(other), [&] {
            return DiffLibraries(context.files, context.folder, library, other, &notes);
        });
    for (const std::wstring& line : lines)
        context.console.Out(line);
    // Worth knowing, and no difference.
    for (const std::wstring& note : notes)
        context.console.Out(note);
    return lines.empty() ? kExitDone : kExitProblems;
}
