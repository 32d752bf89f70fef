/*
 * Builds the EditorOperations the editor uses to reach the disk, each one a lambda over the given
 * FileSystem, which is captured by reference and so must outlive the returned operations. Reads,
 * library writes, installs, saves and restores run inside NamingHolder, which turns a failure on a
 * file another program may hold into a message naming that program. Every operation that writes
 * also records its history time from `now`. Installs and restores keep what they replace in a
 * HistoryKeeping opened for that call, then prune the history.
 */
#include "ui/editor/editorstate.h"

#include <memory>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "scenery/editing/order.h"
#include "scenery/files/newscenery.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/switching/history.h"
#include "scenery/switching/librarywrite.h"

namespace {

// The bytes of the file at `path` and the stamp a later write checks.
FileContents ReadWithStamp(FileSystem& files, const std::wstring& path) {
    return NamingFile("Cannot read " + ToUtf8(path), [&] {
        FileContents contents;
        // ReadFileBytes fills in the last write time through its out parameter during the same
        // read, and the size is the count of bytes actually read; together they make the stamp
        // that stampFile's later answer is compared with before a save.
        contents.bytes = ReadFileBytes(files, path, &contents.stamp.lastWriteTime);
        contents.stamp.size = contents.bytes.size();
        return contents;
    });
}

// The stamp of the file at `path` now; none when there is no file.
std::optional<LibraryStamp> StampNow(FileSystem& files, const std::wstring& path) {
    std::uint32_t attributes = 0;
    const SystemError lookup = files.GetAttributes(path, attributes);
    // Only a missing file or a missing folder on the way means no stamp; any other lookup result,
    // success included, goes on to StampOfFile, so a lookup failure of another kind is not taken
    // for a deleted file.
    if (lookup == kErrorFileNotFound || lookup == kErrorPathNotFound)
        return std::nullopt;
    return StampOfFile(files, path);
}

// Runs `action`; a file it could not change because a program may hold it open is then named
// with that program, as Windows tells it, or else "another program". `paths` are the files the
// action changes: the one the message names is asked first.
template <typename Action>
auto NamingHolder(const ProgramsHolding& holding, const std::vector<std::wstring>& paths,
                  Action action) {
    try {
        return action();
    } catch (const FileError& error) {
        // An error number that cannot mean a held file is rethrown unchanged, as is any exception
        // that is not a FileError, which this handler never catches.
        if (!MayBeHeldOpen(error.Number()))
            throw;
        // Paths named in the failed step's text move to the front and the rest keep their order:
        // for {scenery.cfg, scenery.old, Europe.cbi}, with the error naming Europe.cbi, they are
        // asked as Europe.cbi, scenery.cfg, scenery.old.
        std::vector<std::wstring> asked;
        for (const std::wstring& path : paths)
            if (error.Doing().find(ToUtf8(path)) != std::string::npos)
                asked.insert(asked.begin(), path);
            else
                asked.push_back(path);
        // The first path for which `holding` lists any program gives the holder, and only that
        // program's name is used; with no `holding` set, every path yields an empty list and
        // `holder` stays empty.
        std::string holder;
        for (const std::wstring& path : asked) {
            const std::vector<std::wstring> programs =
                holding ? holding(path) : std::vector<std::wstring>{};
            if (!programs.empty()) {
                holder = ToUtf8(programs.front());
                break;
            }
        }
        throw Error(HeldFileMessage(error.Doing(), error.Number(), holder));
    }
}

} // namespace

EditorOperations FileEditorOperations(FileSystem& files, std::function<std::uint64_t()> now,
                                      ProgramsHolding holding) {
    // Without a clock, every history entry is made at time 0.
    const auto historyNow = [now] {
        return now ? now() : std::uint64_t(0);
    };
    EditorOperations operations;
    operations.readFile = [&files, holding](const std::wstring& path) {
        return NamingHolder(holding, {path}, [&] { return ReadWithStamp(files, path); });
    };
    operations.stampFile = [&files](const std::wstring& path) {
        return StampNow(files, path);
    };
    // As the console program's edits write a library.
    operations.writeLibrary = [&files, historyNow,
                               holding](const std::wstring& folder, const std::wstring& path,
                                        const std::string& bytes,
                                        const std::optional<LibraryStamp>& expected) {
        return NamingHolder(holding, {path}, [&] {
            return WriteLibraryFile(files, folder, path, bytes, expected, historyNow()).stamp;
        });
    };
    // As the console program switches: refused while a NewScenery.cfg waits, and every file it
    // replaces or drops kept in the history first.
    operations.install = [&files, historyNow,
                          holding](const std::wstring& folder, const std::wstring& libraryPath,
                                   bool dropUnsavedAreas, bool evenWhileNewSceneryWaits,
                                   bool byFileOrder) {
        // The check runs before NamingHolder, so an error it raises is not reworded as a held
        // file.
        if (!evenWhileNewSceneryWaits)
            RefuseWhileNewSceneryWaits(files, folder);
        const SimulatorFiles simulator(folder);
        // The library and both simulator files are offered to `holding`, since any of them may be
        // the one an install finds held.
        return NamingHolder(holding, {simulator.Config(), simulator.Backup(), libraryPath}, [&] {
            // One time serves the whole install, and PruneHistory runs only after
            // InstallSceneryLibrary returns, so a throw skips the pruning.
            HistoryKeeping history(files, folder, historyNow());
            const InstallOutcome outcome = InstallSceneryLibrary(
                files, folder, libraryPath, dropUnsavedAreas, &history, byFileOrder);
            PruneHistory(files, folder);
            return outcome;
        });
    };
    operations.orderLibrary = [&files, historyNow](const std::wstring& folder,
                                                   const std::wstring& libraryPath) {
        OrderLibrary(files, folder, libraryPath, historyNow());
    };
    operations.saveSceneryAsLibrary = [&files, historyNow, holding](const std::wstring& folder,
                                                                    const std::wstring& destination,
                                                                    bool overwrite) {
        return NamingHolder(holding, {destination}, [&] {
            return SaveSceneryConfiguration(files, folder, destination, overwrite, historyNow());
        });
    };
    operations.listHistory = [&files](const std::wstring& folder) {
        std::vector<HistoryEntry> entries = ListHistory(files, folder);
        CountHistoryAreas(files, folder, entries);
        std::vector<EditorHistoryEntry> rows;
        for (const HistoryEntry& entry : entries) {
            std::wstring what = DescribeHistoryFile(entry);
            if (const std::wstring unsaved = DescribeUnsavedAreas(entry); !unsaved.empty())
                what += L", " + unsaved;
            // A library entry's row carries its file name in the last field; every other entry's
            // row carries an empty string.
            rows.push_back({FormatHistoryTime(entry.made), what, entry.areas, entry.path,
                            entry.IsLibrary() ? entry.file : std::wstring()});
        }
        return rows;
    };
    operations.restoreHistory = [&files, historyNow,
                                 holding](const std::wstring& folder, std::size_t entry,
                                          bool dropUnsavedAreas, bool evenWhileNewSceneryWaits) {
        if (!evenWhileNewSceneryWaits)
            RefuseWhileNewSceneryWaits(files, folder);
        const SimulatorFiles simulator(folder);
        // A library's entry replaces that library; any other, scenery.cfg and scenery.old.
        std::vector<std::wstring> replaced{simulator.Config(), simulator.Backup()};
        // The history is listed here only to choose which paths `holding` is asked about; an
        // `entry` past the end of the list keeps scenery.cfg and scenery.old.
        if (const std::vector<HistoryEntry> entries = ListHistory(files, folder);
            entry < entries.size() && entries[entry].IsLibrary())
            replaced = {simulator.File(entries[entry].file)};
        NamingHolder(holding, replaced, [&] {
            HistoryKeeping history(files, folder, historyNow());
            // `entry` counts listHistory's rows from 0 and is passed one higher, so row 0 goes to
            // RestoreHistoryEntry as 1.
            RestoreHistoryEntry(files, folder, entry + 1, dropUnsavedAreas, &history);
            PruneHistory(files, folder);
        });
    };
    return operations;
}
