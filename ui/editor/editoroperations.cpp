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

namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;

// Reads the open file to its end, handing each block to `take`.
template <typename Take>
void ReadAll(FileSystem& files, FileHandle file, const std::string& doing, Take take) {
    FileSource source(files, file, doing);
    const std::unique_ptr<char[]> buffer(new char[kReadBlockSize]);
    while (const std::size_t got = source.Read(buffer.get(), kReadBlockSize))
        take(buffer.get(), got);
}

FileContents ReadWholeFile(FileSystem& files, const std::wstring& path) {
    const std::string doing = "Cannot read " + ToUtf8(path);
    OpenFile file(files);
    Check(file.OpenForReading(path), doing);
    FileContents contents;
    Check(files.GetLastWriteTime(file.Handle(), contents.stamp.lastWriteTime), doing);
    ReadAll(files, file.Handle(), doing,
            [&](const char* data, std::size_t size) { contents.bytes.append(data, size); });
    contents.stamp.exists = true;
    contents.stamp.size = contents.bytes.size();
    return contents;
}

FileStamp StampOf(FileSystem& files, const std::wstring& path) {
    const std::string doing = "Cannot read " + ToUtf8(path);
    std::uint32_t attributes = 0;
    const SystemError missing = files.GetAttributes(path, attributes);
    if (missing == kErrorFileNotFound || missing == kErrorPathNotFound)
        return {};
    Check(missing, doing);
    OpenFile file(files);
    Check(file.OpenForReading(path), doing);
    FileStamp stamp;
    stamp.exists = true;
    Check(files.GetLastWriteTime(file.Handle(), stamp.lastWriteTime), doing);
    ReadAll(files, file.Handle(), doing,
            [&](const char*, std::size_t size) { stamp.size += size; });
    return stamp;
}

// Writes beside the file and puts the new file in its place in one step, after a last look that
// the file is still the one the editor read.
std::optional<FileStamp> WriteIfUnchanged(FileSystem& files, const std::wstring& path,
                                          const std::string& bytes, const FileStamp& expected) {
    const std::string doing = "Cannot write " + ToUtf8(path);
    PendingFile pending(files, path);
    Check(pending.Create(false), doing);
    PendingFileSink sink(pending, doing);
    sink.Write(bytes);
    Check(pending.Complete(), doing);
    if (StampOf(files, path) != expected)
        return std::nullopt; // the pending file goes with `pending`
    if (expected.exists)
        CheckCanReplaceIfExists(files, path);
    Check(pending.PutInPlace(), "Cannot replace " + ToUtf8(path));
    FileStamp written;
    written.exists = true;
    written.size = bytes.size();
    OpenFile file(files);
    Check(file.OpenForReading(path), "Cannot read " + ToUtf8(path));
    Check(files.GetLastWriteTime(file.Handle(), written.lastWriteTime),
          "Cannot read " + ToUtf8(path));
    return written;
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
        if (!MayBeHeldOpen(error.Number()))
            throw;
        std::vector<std::wstring> asked;
        for (const std::wstring& path : paths)
            if (error.Doing().find(ToUtf8(path)) != std::string::npos)
                asked.insert(asked.begin(), path);
            else
                asked.push_back(path);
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
    const auto historyNow = [now] {
        return now ? now() : std::uint64_t(0);
    };
    EditorOperations operations;
    operations.readFile = [&files, holding](const std::wstring& path) {
        return NamingHolder(holding, {path}, [&] { return ReadWholeFile(files, path); });
    };
    operations.stampFile = [&files](const std::wstring& path) {
        return StampOf(files, path);
    };
    operations.writeFile = [&files, holding](const std::wstring& path, const std::string& bytes,
                                             const FileStamp& expected) {
        return NamingHolder(holding, {path},
                            [&] { return WriteIfUnchanged(files, path, bytes, expected); });
    };
    // As the console program switches: refused while a NewScenery.cfg waits, and every file it
    // replaces or drops kept in the history first.
    operations.install = [&files, historyNow,
                          holding](const std::wstring& folder, const std::wstring& libraryPath,
                                   bool dropUnsavedAreas, bool evenWhileNewSceneryWaits,
                                   bool byFileOrder) {
        if (!evenWhileNewSceneryWaits)
            RefuseWhileNewSceneryWaits(files, folder);
        const SimulatorFiles simulator(folder);
        return NamingHolder(holding, {simulator.Config(), simulator.Backup(), libraryPath}, [&] {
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
        NamingHolder(holding, {simulator.Config(), simulator.Backup()}, [&] {
            HistoryKeeping history(files, folder, historyNow());
            RestoreHistoryEntry(files, folder, entry + 1, dropUnsavedAreas, &history);
            PruneHistory(files, folder);
        });
    };
    return operations;
}
