#include "cli/commands.h"

#include <algorithm>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/arguments.h"
#include "cli/console.h"
#include "scenery/editing/add.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/unsaved.h"
#include "scenery/reporting/check.h"
#include "scenery/reporting/compare.h"
#include "scenery/switching/install.h"
#include "scenery/switching/replace.h"
#include "scenery/switching/restore.h"
#include "scenery/switching/save.h"
#include "simfolder/locate.h"
#include "version.h"

namespace {

// The simulator folder as a full path, so that every message says where a file is, without
// trailing backslashes except for a drive root's own.
std::wstring SimulatorFolderOf(const Command& command, FileSystem& files) {
    std::wstring folder = command.folder ? *command.folder : LocateSimulatorFolder(files);
    if (folder.empty() || !IsDirectory(files, folder))
        throw Error(kWrongFolderText);
    folder = FullPath(files, folder);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

// A bare name is a file in the simulator folder; anything with a folder or drive is a path from
// the working directory. Full either way, so that the install can tell scenery.cfg by any name.
std::wstring ArgumentPath(FileSystem& files, const std::wstring& folder,
                          const std::wstring& argument) {
    return FullPath(files, HasFolderPart(argument) ? argument : JoinPath(folder, argument));
}

// The library a name or path stands for: the file itself, else the same with ".cbi" added, which
// is also the name a missing one is reported by.
std::wstring LibraryPath(FileSystem& files, const std::wstring& folder,
                         const std::wstring& argument) {
    const std::wstring path = ArgumentPath(files, folder, argument);
    if (IsFile(files, path) || MatchesLibraryMask(path))
        return path;
    // A missing "Asia" is reported as Asia.cbi, the library it stands for; "Asia.txt" as itself.
    const std::wstring withEnding = path + L".cbi";
    return IsFile(files, withEnding) || !HasFileEnding(path) ? withEnding : path;
}

// How a library is named in a result line: a path as given, a name as the folder spells it.
std::wstring Shown(FileSystem& files, const std::wstring& folder, const std::wstring& argument,
                   const std::wstring& path) {
    if (HasFolderPart(argument))
        return path;
    const std::wstring_view name = FileNameOfPath(path);
    for (const std::wstring& listed : ListLibraries(files, folder))
        if (SameTextIgnoringCase(listed, name))
            return listed;
    return std::wstring(name);
}

class Commands {
public:
    Commands(const Command& command, FileSystem& files, Console& console)
        : command_(command), files_(files), console_(console),
          folder_(SimulatorFolderOf(command, files)), config_(folder_ + L"\\scenery.cfg") {}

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
        if (!IsFile(files_, config_))
            throw Error(kWrongFolderText);
        for (const std::wstring& name : ListLibraries(files_, folder_)) {
            const bool installed = IsInstalledLibrary(files_, config_, JoinPath(folder_, name));
            console_.Out((installed ? L"* " : L"  ") + name);
        }
        return kExitDone;
    }

    int Install() {
        const std::wstring path = LibraryPath(files_, folder_, *command_.library);
        const std::wstring shown = Shown(files_, folder_, *command_.library, path);
        switch (InstallSceneryLibrary(files_, folder_, path, command_.force)) {
        case InstallOutcome::TargetMissing:
            throw Error(kWrongFolderText);
        case InstallOutcome::AlreadyInstalled:
            console_.Out(shown + L" is installed already; nothing changed");
            break;
        case InstallOutcome::Installed:
            console_.Out(L"Installed " + shown +
                         L" as scenery.cfg, original file saved as scenery.old");
            break;
        }
        return kExitDone;
    }

    int Restore() {
        const std::wstring backup = folder_ + L"\\scenery.old";
        // Checked here too, so that the message says which of the two files it is about.
        if (IsFile(files_, config_) && IsFile(files_, backup)) {
            CheckCanReplaceIfExists(files_, config_);
            CheckCanReplaceIfExists(files_, backup);
        }
        switch (NamingFile("Cannot restore " + ToUtf8(backup) + " as scenery.cfg",
                           [&] { return RestoreSceneryConfiguration(files_, folder_); })) {
        case RestoreOutcome::TargetMissing:
            throw Error(kWrongFolderText);
        case RestoreOutcome::BackupMissing:
            throw Error("Cannot open file " + ToUtf8(backup) +
                        ": there is no backup to restore; a switch makes one");
        case RestoreOutcome::Restored:
            break;
        }
        console_.Out(L"Restored scenery.old as scenery.cfg, the replaced file is now scenery.old");
        return kExitDone;
    }

    int Save() {
        const std::wstring path = JoinPath(folder_, LibraryFileName(*command_.library));
        switch (NamingFile("Cannot save " + ToUtf8(config_) + " as " + ToUtf8(path), [&] {
            return SaveSceneryConfiguration(files_, folder_, path, command_.force);
        })) {
        case SaveOutcome::TargetMissing:
            throw Error(kWrongFolderText);
        case SaveOutcome::DestinationExists:
            throw Error("Cannot create file " + ToUtf8(path) +
                        ": it exists already; --force overwrites it");
        case SaveOutcome::Saved:
            break;
        }
        console_.Out(L"Saved scenery.cfg as " + path);
        return kExitDone;
    }

    int CheckLibrary() {
        std::wstring path = config_;
        if (command_.library) {
            path = ReadableLibrary(*command_.library);
        } else if (!IsFile(files_, config_)) {
            throw Error(kWrongFolderText);
        }
        const CheckReport report = NamingFile("Cannot read " + ToUtf8(path), [&] {
            return CheckSceneryLibrary(files_, folder_, path);
        });
        for (const std::wstring& problem : report.fileProblems)
            console_.Out(problem);
        for (const AreaProblem& problem : report.problems)
            console_.Out(DescribeProblem(problem));
        for (const std::wstring& note : report.notes)
            console_.Out(note);
        console_.Out(DescribeSummary(report));
        return report.problems.empty() && report.fileProblems.empty() ? kExitDone : kExitProblems;
    }

    // The library `argument` names, which must open; a missing one is told with its folder.
    std::wstring ReadableLibrary(const std::wstring& argument) {
        const std::wstring path = LibraryPath(files_, folder_, argument);
        CheckLibraryReadable(files_, path);
        return path;
    }

    // scenery.cfg, which must exist, when `argument` is not given; else the library it names.
    std::wstring ConfigOr(const std::optional<std::wstring>& argument) {
        if (argument)
            return ReadableLibrary(*argument);
        if (!IsFile(files_, config_))
            throw Error(kWrongFolderText);
        return config_;
    }

    int Status() {
        ConfigOr(std::nullopt);
        const SceneryStatus status =
            NamingFile("Cannot read the scenery files in " + ToUtf8(folder_),
                       [&] { return ReadSceneryStatus(files_, folder_); });
        for (const std::wstring& line : DescribeStatus(status, folder_))
            console_.Out(line);
        return kExitDone;
    }

    int Diff() {
        const std::wstring library = ReadableLibrary(*command_.library);
        const std::optional<std::wstring> otherName =
            command_.names.empty() ? std::nullopt : std::optional(command_.names.front());
        const std::wstring other = ConfigOr(otherName);
        const std::vector<std::wstring> lines =
            NamingFile("Cannot compare " + ToUtf8(library) + " with " + ToUtf8(other),
                       [&] { return DiffLibraries(files_, folder_, library, other); });
        for (const std::wstring& line : lines)
            console_.Out(line);
        return lines.empty() ? kExitDone : kExitProblems;
    }

    int Add() {
        const std::wstring library = ReadableLibrary(*command_.library);
        const std::wstring source = ConfigOr(command_.from);
        const std::wstring shown = Shown(files_, folder_, *command_.library, library);
        const std::vector<AddedArea> added =
            NamingFile("Cannot add areas to " + ToUtf8(library),
                       [&] { return AddAreas(files_, folder_, library, source, command_.names); });
        for (const AddedArea& area : added)
            console_.Out(DescribeAddedArea(area, shown));
        return kExitDone;
    }

    const Command& command_;
    FileSystem& files_;
    Console& console_;
    std::wstring folder_;
    std::wstring config_;
};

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
        ForEachLine(HelpText(), [&](const std::wstring& line) { console.Out(line); });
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
