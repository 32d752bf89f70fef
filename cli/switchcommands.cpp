#include "cli/commandcontext.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/launcher.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/newscenery.h"
#include "scenery/switching/history.h"
#include "scenery/switching/install.h"
#include "scenery/switching/replace.h"
#include "scenery/switching/restore.h"
#include "scenery/switching/save.h"

int RunList(CommandContext& context) {
    if (!IsFile(context.files, context.config))
        throw Error(kWrongFolderText);
    for (const std::wstring& name : ListLibraries(context.files, context.folder)) {
        const bool installed =
            IsInstalledLibrary(context.files, context.config, context.simulator.File(name));
        context.console.Out((installed ? L"* " : L"  ") + name);
    }
    return kExitDone;
}

namespace {

// What install adds to the switch's own checks, before anything changes: the simulator it is to
// start, and a NewScenery.cfg that would undo it. A folder without scenery.cfg is told first.
void CheckBeforeInstalling(CommandContext& context) {
    if (!IsFile(context.files, context.config))
        throw Error(kWrongFolderText);
    const std::wstring program = context.simulator.Program();
    if (context.command.start && !IsFile(context.files, program))
        throw Error("Cannot start " + ToUtf8(program) + ": " + IoErrorMessage(kErrorFileNotFound) +
                    "; nothing was installed");
    if (!context.command.force)
        RefuseWhileNewSceneryWaits(context.files, context.folder);
}

// Starts the simulator from its folder and returns without waiting for it.
int StartSimulator(CommandContext& context) {
    const std::wstring program = context.simulator.Program();
    if (const SystemError error = context.launcher.Start(program, context.folder)) {
        // The switch stands: no exit code of a failure that changed nothing.
        context.console.Err(std::wstring(kProgramName) + L": " +
                            ErrorBoxText(FromUtf8("Cannot start " + ToUtf8(program) + ": " +
                                                  IoErrorMessage(error))));
        return kExitNotStarted;
    }
    context.console.Out(L"Started " + program);
    return kExitDone;
}

} // namespace

int RunInstall(CommandContext& context) {
    const std::wstring path = context.Library(*context.command.library);
    const std::wstring shown = context.Shown(*context.command.library, path);
    CheckBeforeInstalling(context);
    HistoryKeeping history(context.files, context.folder, HistoryNow());
    switch (InstallSceneryLibrary(context.files, context.folder, path, context.command.force,
                                  &history, /*byFileOrder=*/context.command.force)) {
    case InstallOutcome::TargetMissing:
        throw Error(kWrongFolderText);
    case InstallOutcome::AlreadyInstalled:
        context.console.Out(shown + L" is installed already; nothing changed");
        break;
    case InstallOutcome::Installed:
        context.console.Out(L"Installed " + shown +
                            L" as scenery.cfg, original file saved as scenery.old");
        ReportHistory(context, history, /*droppedBackup=*/true);
        break;
    }
    return context.command.start ? StartSimulator(context) : kExitDone;
}

namespace {

// restore N: history entry N back where it came from: as scenery.cfg, as an install puts a library
// there, or as the library it was.
int RestoreEntry(CommandContext& context, size_t number) {
    const std::vector<HistoryEntry> entries = ListHistory(context.files, context.folder);
    const bool library = number >= 1 && number <= entries.size() && entries[number - 1].IsLibrary();
    if (!library && IsFile(context.files, context.config) && !context.command.force)
        RefuseWhileNewSceneryWaits(context.files, context.folder);
    HistoryKeeping history(context.files, context.folder, HistoryNow());
    HistoryEntry entry;
    const InstallOutcome outcome = RestoreHistoryEntry(context.files, context.folder, number,
                                                       context.command.force, &history, &entry);
    const std::wstring named = L"history entry " + NameHistoryEntry(number, entry);
    const std::wstring into = entry.IsLibrary() ? entry.file : L"scenery.cfg";
    switch (outcome) {
    case InstallOutcome::TargetMissing:
        throw Error(kWrongFolderText);
    case InstallOutcome::AlreadyInstalled:
        context.console.Out(L"H" + named.substr(1) + L" is " + into + L" already; nothing changed");
        break;
    case InstallOutcome::Installed:
        if (entry.IsLibrary()) {
            context.console.Out(L"Restored " + named + L" as " + into);
            const std::wstring path = context.simulator.File(into);
            ReportKept(context, into, history.NumberOf(path),
                       history.KeptEntryOf(path) ? std::optional(*history.KeptEntryOf(path))
                                                 : std::nullopt);
            break;
        }
        context.console.Out(L"Restored " + named + L" (" + DescribeHistoryFile(entry) +
                            L") as scenery.cfg, original file saved as scenery.old");
        ReportHistory(context, history, /*droppedBackup=*/true);
        break;
    }
    return kExitDone;
}

} // namespace

int RunRestore(CommandContext& context) {
    if (context.command.entry)
        return RestoreEntry(context, *context.command.entry);
    const std::wstring backup = context.simulator.Backup();
    // Checked here too, so that the message says which of the two files it is about.
    if (IsFile(context.files, context.config) && IsFile(context.files, backup)) {
        if (!context.command.force)
            RefuseWhileNewSceneryWaits(context.files, context.folder);
        CheckCanReplaceIfExists(context.files, context.config);
        CheckCanReplaceIfExists(context.files, backup);
    }
    HistoryKeeping history(context.files, context.folder, HistoryNow());
    switch (NamingFile("Cannot restore " + ToUtf8(backup) + " as scenery.cfg", [&] {
        return RestoreSceneryConfiguration(context.files, context.folder, &history);
    })) {
    case RestoreOutcome::TargetMissing:
        throw Error(kWrongFolderText);
    case RestoreOutcome::BackupMissing:
        throw Error("Cannot open file " + ToUtf8(backup) +
                    ": there is no backup to restore; a switch makes one");
    case RestoreOutcome::Restored:
        break;
    }
    context.console.Out(
        L"Restored scenery.old as scenery.cfg, the replaced file is now scenery.old");
    // Both texts are still there, swapped: nothing was dropped.
    ReportHistory(context, history, /*droppedBackup=*/false);
    return kExitDone;
}

int RunSave(CommandContext& context) {
    const std::wstring path = JoinPath(context.folder, LibraryFileName(*context.command.library));
    std::optional<HistoryEntry> kept;
    size_t keptNumber = 0;
    switch (NamingFile("Cannot save " + ToUtf8(context.config) + " as " + ToUtf8(path), [&] {
        return SaveSceneryConfiguration(context.files, context.folder, path, context.command.force,
                                        HistoryNow(), &kept, &keptNumber);
    })) {
    case SaveOutcome::TargetMissing:
        throw Error(kWrongFolderText);
    case SaveOutcome::DestinationExists:
        throw Error("Cannot create file " + ToUtf8(path) +
                    ": it exists already; --force overwrites it");
    case SaveOutcome::Saved:
        break;
    }
    context.console.Out(L"Saved scenery.cfg as " + path);
    ReportKept(context, std::wstring(FileNameOfPath(path)), keptNumber, kept);
    return kExitDone;
}
