#include "cli/commands.h"

#include <algorithm>

#include "base/error.h"
#include "base/folders.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/arguments.h"
#include "cli/console.h"
#include "scenery/add.h"
#include "scenery/check.h"
#include "scenery/compare.h"
#include "scenery/fileops.h"
#include "scenery/installed.h"
#include "scenery/replace.h"
#include "scenery/restore.h"
#include "scenery/save.h"
#include "scenery/unsaved.h"
#include "simfolder/locate.h"
#include "version.h"

namespace {

constexpr char kWrongFolderText[] = "Wrong FS Folder";

// The simulator folder without trailing backslashes, except for a drive root's own.
std::wstring SimulatorFolderOf(const Command& command) {
    std::wstring folder = command.folder ? *command.folder : LocateSimulatorFolder();
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (folder.empty() || !IsDirectory(folder))
        throw Error(kWrongFolderText);
    return folder;
}

// A bare name is a file in the simulator folder; anything with a folder or drive is a path.
std::wstring ArgumentPath(const std::wstring& folder, const std::wstring& argument) {
    return HasFolderPart(argument) ? argument : JoinPath(folder, argument);
}

// The library a name or path stands for: the file itself, else the same with ".cbi" added.
std::wstring LibraryPath(FileSystem& files, const std::wstring& folder,
                         const std::wstring& argument) {
    const std::wstring path = ArgumentPath(folder, argument);
    if (!IsFile(files, path) && !MatchesLibraryMask(path) && IsFile(files, path + L".cbi"))
        return path + L".cbi";
    return path;
}

// How a library is named in a result line: a path as given, a name as the folder spells it.
std::wstring Shown(const std::wstring& folder, const std::wstring& argument,
                   const std::wstring& path) {
    if (HasFolderPart(argument))
        return path;
    const std::wstring_view name = FileNameOfPath(path);
    for (const std::wstring& listed : ListLibraryFiles(folder))
        if (SameTextIgnoringCase(listed, name))
            return listed;
    return std::wstring(name);
}

class Commands {
public:
    Commands(const Command& command, FileSystem& files, Console& console)
        : command_(command), files_(files), console_(console), folder_(SimulatorFolderOf(command)),
          config_(folder_ + L"\\scenery.cfg") {}

    int Run() {
        switch (command_.verb) {
        case Verb::List:
            return List();
        case Verb::Install:
            return Install();
        case Verb::Restore:
            return Restore();
        case Verb::Save:
            return Save();
        case Verb::Check:
            return CheckLibrary();
        case Verb::Status:
            return Status();
        case Verb::Diff:
            return Diff();
        case Verb::Add:
            return Add();
        case Verb::Help:
        case Verb::Version:
            break;
        }
        return kExitUsage;
    }

private:
    int List() {
        for (const std::wstring& name : ListLibraryFiles(folder_)) {
            const bool installed = IsInstalledLibrary(files_, config_, JoinPath(folder_, name));
            console_.Out((installed ? L"* " : L"  ") + name);
        }
        return kExitDone;
    }

    int Install() {
        const std::wstring path = LibraryPath(files_, folder_, *command_.library);
        if (!command_.force)
            RefuseToLoseAreas(path);
        if (InstallSceneryLibrary(files_, folder_, path) == ReplaceOutcome::TargetMissing)
            throw Error(kWrongFolderText);
        console_.Out(L"Installed " + Shown(folder_, *command_.library, path) +
                     L" as scenery.cfg, original file saved as scenery.old");
        return kExitDone;
    }

    // Areas that only scenery.cfg holds would live on only in scenery.old after the switch. A
    // missing library is left to the install to report.
    void RefuseToLoseAreas(const std::wstring& libraryPath) {
        if (!IsFile(files_, libraryPath))
            return;
        if (const auto areas = FindUnsavedAreas(files_, folder_, libraryPath); !areas.empty())
            throw Error(ToUtf8(DescribeUnsavedAreas(areas)));
    }

    int Restore() {
        switch (RestoreSceneryConfiguration(files_, folder_)) {
        case RestoreOutcome::TargetMissing:
            throw Error(kWrongFolderText);
        case RestoreOutcome::BackupMissing:
            throw Error("Cannot open file " + ToUtf8(folder_) + "\\scenery.old");
        case RestoreOutcome::Restored:
            break;
        }
        console_.Out(L"Restored scenery.old as scenery.cfg, the replaced file is now scenery.old");
        return kExitDone;
    }

    int Save() {
        std::wstring path = ArgumentPath(folder_, *command_.library);
        if (!HasFileEnding(path))
            path += L".cbi";
        switch (SaveSceneryConfiguration(files_, folder_, path, command_.force)) {
        case SaveOutcome::TargetMissing:
            throw Error(kWrongFolderText);
        case SaveOutcome::DestinationExists:
            throw Error("Cannot create file " + ToUtf8(path) +
                        ": it exists already; --force overwrites it");
        case SaveOutcome::Saved:
            break;
        }
        console_.Out(L"Saved scenery.cfg as " + Shown(folder_, *command_.library, path));
        return kExitDone;
    }

    int CheckLibrary() {
        std::wstring path = config_;
        if (command_.library)
            path = LibraryPath(files_, folder_, *command_.library);
        else if (!IsFile(files_, config_))
            throw Error(kWrongFolderText);
        const CheckReport report = CheckSceneryLibrary(files_, folder_, path);
        for (const std::wstring& problem : report.fileProblems)
            console_.Out(problem);
        for (const AreaProblem& problem : report.problems)
            console_.Out(DescribeProblem(problem));
        for (const std::wstring& note : report.notes)
            console_.Out(note);
        console_.Out(DescribeSummary(report));
        return report.problems.empty() && report.fileProblems.empty() ? kExitDone : kExitProblems;
    }

    // scenery.cfg, which must exist, when `argument` is not given; else the library it names.
    std::wstring ConfigOr(const std::optional<std::wstring>& argument) {
        if (argument)
            return LibraryPath(files_, folder_, *argument);
        if (!IsFile(files_, config_))
            throw Error(kWrongFolderText);
        return config_;
    }

    int Status() {
        ConfigOr(std::nullopt);
        for (const std::wstring& line : DescribeStatus(ReadSceneryStatus(files_, folder_), folder_))
            console_.Out(line);
        return kExitDone;
    }

    int Diff() {
        const std::wstring library = LibraryPath(files_, folder_, *command_.library);
        const std::optional<std::wstring> otherName =
            command_.names.empty() ? std::nullopt : std::optional(command_.names.front());
        const std::vector<std::wstring> lines =
            DiffLibraries(files_, folder_, library, ConfigOr(otherName));
        for (const std::wstring& line : lines)
            console_.Out(line);
        return lines.empty() ? kExitDone : kExitProblems;
    }

    int Add() {
        const std::wstring library = LibraryPath(files_, folder_, *command_.library);
        const std::wstring source = ConfigOr(command_.from);
        const std::wstring shown = Shown(folder_, *command_.library, library);
        for (const AddedArea& added : AddAreas(files_, folder_, library, source, command_.names))
            console_.Out(DescribeAddedArea(added, shown));
        return kExitDone;
    }

    const Command& command_;
    FileSystem& files_;
    Console& console_;
    std::wstring folder_;
    std::wstring config_;
};

// A message of several lines names the program on its first line only.
void ReportError(Console& console, const std::wstring& message) {
    std::wstring prefix = std::wstring(kProgramName) + L": ";
    for (size_t start = 0; start <= message.size();) {
        const size_t end = std::min(message.find(L'\n', start), message.size());
        console.Err(prefix + message.substr(start, end - start));
        prefix.clear();
        start = end + 1;
    }
}

} // namespace

int RunCommandLine(const std::vector<std::wstring>& arguments, FileSystem& files,
                   Console& console) {
    const ParsedArguments parsed = ParseArguments(arguments);
    if (!parsed.error.empty()) {
        ReportError(console, parsed.error);
        console.Err(kUsageLine);
        console.Err(L"Try 'sceneryswitch-cli --help' for more.");
        return kExitUsage;
    }
    const Command& command = parsed.command;
    if (command.verb == Verb::Help) {
        const std::wstring help = HelpText();
        for (size_t start = 0; start <= help.size();) {
            const size_t end = std::min(help.find(L'\n', start), help.size());
            console.Out(help.substr(start, end - start));
            start = end + 1;
        }
        return kExitDone;
    }
    if (command.verb == Verb::Version) {
        console.Out(std::wstring(kProgramName) + L" " + FromUtf8(SCENERYSWITCH_VERSION_TEXT));
        return kExitDone;
    }
    try {
        return Commands(command, files, console).Run();
    } catch (const Error& error) {
        // The window's texts, with the full stop its error box adds.
        ReportError(console, ErrorBoxText(FromUtf8(error.what())));
    } catch (const std::exception& error) {
        ReportError(console, ErrorBoxText(FromUtf8(error.what())));
    }
    return kExitFailed;
}
