#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/switching/history.h"

class Console;
class FileSystem;
class Launcher;

// What every command works with: its command line, the files, where it writes, what it starts, and
// the simulator folder, found once.
struct CommandContext {
    CommandContext(const Command& command, FileSystem& files, Console& console, Launcher& launcher);

    // The library `argument` names, which must open; a missing one is told with its folder.
    std::wstring ReadableLibrary(const std::wstring& argument);
    // scenery.cfg, which must exist, when `argument` is not given; else the library it names.
    std::wstring ConfigOr(const std::optional<std::wstring>& argument);
    // The library a name or path stands for (LibraryPath), which need not exist.
    std::wstring Library(const std::wstring& argument);
    // How a library is named in a result line: a path as given, a name as the folder spells it.
    std::wstring Shown(const std::wstring& argument, const std::wstring& path);

    const Command& command;
    FileSystem& files;
    Console& console;
    Launcher& launcher;
    std::wstring folder; // full, without a trailing backslash but for a drive root's
    SimulatorFiles simulator;
    std::wstring config; // simulator.Config()
};

// Each command returns its exit code and raises Error for a failure or a refusal.

// Switching (switchcommands.cpp).
int RunList(CommandContext& context);
int RunInstall(CommandContext& context);
int RunRestore(CommandContext& context);
int RunSave(CommandContext& context);

// Reporting (reportcommands.cpp).
int RunCheck(CommandContext& context);
int RunStatus(CommandContext& context);
int RunDiff(CommandContext& context);

// Editing (editcommands.cpp).
int RunAdd(CommandContext& context);
int RunEnable(CommandContext& context);
int RunDisable(CommandContext& context);
int RunRemove(CommandContext& context);
int RunMove(CommandContext& context);
int RunOrder(CommandContext& context);

// What the areas hold (contentcommands.cpp).
int RunAirports(CommandContext& context);
int RunContents(CommandContext& context);
// What check adds of the scenery files of the active areas of the library at `path`.
std::vector<std::wstring> ContentNotesOf(CommandContext& context, const std::wstring& path);

// The history of the folder's files (historycommands.cpp).
int RunHistory(CommandContext& context);
// After a command replaced the file shown as `shown`: which entry (`number`, `entry`) keeps the
// old one and how to put it back; nothing when none was kept.
void ReportKept(CommandContext& context, const std::wstring& shown, size_t number,
                const std::optional<HistoryEntry>& entry);
// The time a history entry made now is given, by the local clock.
std::uint64_t HistoryNow();
// After a switch that kept `history`: says which entry keeps the areas that no library holds of
// the scenery.old it dropped (when `droppedBackup`) and, after --force, of the scenery.cfg it
// left only in scenery.old; then prunes the history.
void ReportHistory(CommandContext& context, const HistoryKeeping& history, bool droppedBackup);
