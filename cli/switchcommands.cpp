#include "cli/commandcontext.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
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

int RunInstall(CommandContext& context) {
    const std::wstring path = context.Library(*context.command.library);
    const std::wstring shown = context.Shown(*context.command.library, path);
    switch (InstallSceneryLibrary(context.files, context.folder, path, context.command.force)) {
    case InstallOutcome::TargetMissing:
        throw Error(kWrongFolderText);
    case InstallOutcome::AlreadyInstalled:
        context.console.Out(shown + L" is installed already; nothing changed");
        break;
    case InstallOutcome::Installed:
        context.console.Out(L"Installed " + shown +
                            L" as scenery.cfg, original file saved as scenery.old");
        break;
    }
    return kExitDone;
}

int RunRestore(CommandContext& context) {
    const std::wstring backup = context.simulator.Backup();
    // Checked here too, so that the message says which of the two files it is about.
    if (IsFile(context.files, context.config) && IsFile(context.files, backup)) {
        CheckCanReplaceIfExists(context.files, context.config);
        CheckCanReplaceIfExists(context.files, backup);
    }
    switch (NamingFile("Cannot restore " + ToUtf8(backup) + " as scenery.cfg", [&] {
        return RestoreSceneryConfiguration(context.files, context.folder);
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
    return kExitDone;
}

int RunSave(CommandContext& context) {
    const std::wstring path = JoinPath(context.folder, LibraryFileName(*context.command.library));
    switch (NamingFile("Cannot save " + ToUtf8(context.config) + " as " + ToUtf8(path), [&] {
        return SaveSceneryConfiguration(context.files, context.folder, path, context.command.force);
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
    return kExitDone;
}
