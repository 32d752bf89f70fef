#include "scenery/switching/librarywrite.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/leftovers.h"
#include "scenery/files/simulatorfiles.h"

namespace {

// Opens the file at `path` (for replacing it, or only for reading) into `file` and raises
// FileChangedError unless it still has `stamp`.
void CheckStamp(FileSystem& files, OpenFile& file, const std::wstring& path,
                const LibraryStamp& stamp, bool forReplacing) {
    const std::string doing = "Cannot replace " + ToUtf8(path);
    Check(forReplacing ? file.OpenForReplacing(path) : file.OpenForReading(path), doing);
    if (StampOfOpenFile(files, file.Handle(), doing) != stamp)
        throw FileChangedError(doing +
                               ": the file changed while it was being edited; nothing was written");
}

// Raises FileChangedError when a file is at `path`, where the caller found none.
void CheckStillAbsent(FileSystem& files, const std::wstring& path) {
    std::uint32_t attributes = 0;
    const SystemError lookup = files.GetAttributes(path, attributes);
    if (lookup == kErrorFileNotFound || lookup == kErrorPathNotFound)
        return;
    const std::string doing = "Cannot create file " + ToUtf8(path);
    Check(lookup, doing);
    throw FileChangedError(doing + ": another program made it meanwhile; nothing was written");
}

} // namespace

LibraryWritten WriteLibraryFile(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath, std::string_view bytes,
                                const std::optional<LibraryStamp>& expected, HistoryTime now,
                                const LibraryWriteOptions& options) {
    const std::string replacing = "Cannot replace " + ToUtf8(libraryPath);
    const std::string writing = "Cannot write " + ToUtf8(libraryPath);
    OpenFile hold(files);
    if (expected) {
        std::uint32_t attributes = 0;
        Check(files.GetAttributes(libraryPath, attributes), replacing);
        if ((attributes & kAttributeDirectory) != 0)
            throw Error(replacing + ": it is a folder");
        // Windows refuses to replace a read-only file; checked here so that Wine refuses it too.
        if ((attributes & kAttributeReadOnly) != 0)
            RaiseFileError(replacing, kErrorAccessDenied);
        // Held from here, so that no other program writes it before the new text is in place.
        CheckStamp(files, hold, libraryPath, *expected, /*forReplacing=*/false);
    } else {
        CheckStillAbsent(files, libraryPath);
    }

    // Temporary files a killed write left would otherwise use up the temporary names.
    RemoveLeftoversOf(files, libraryPath);
    ClearCommandLeftovers(files, simulatorFolder, now);

    PendingFile written(files, libraryPath);
    Check(written.Create(/*shareRead=*/false), writing);
    PendingFileSink(written, writing).Write(bytes);
    if (options.lastWriteTime)
        Check(files.SetLastWriteTime(written.Handle(), *options.lastWriteTime), writing);
    Check(written.Complete(), writing);

    // The file it replaces is kept before it changes; a copy that cannot be written stops the
    // write.
    std::optional<HistoryKeeping> own;
    HistoryKeeping& history =
        options.history ? *options.history : own.emplace(files, simulatorFolder, now);
    if (expected)
        history.Keep(libraryPath);

    hold.CloseQuietly();
    if (options.held)
        options.held->CloseQuietly();
    if (expected) {
        OpenFile replaced(files);
        CheckStamp(files, replaced, libraryPath, *expected, /*forReplacing=*/true);
    } else {
        CheckStillAbsent(files, libraryPath);
    }
    Check(written.PutInPlace(), replacing);
    history.Done();

    LibraryWritten result;
    if (const HistoryEntry* entry = history.KeptEntryOf(libraryPath)) {
        result.kept = *entry;
        result.keptNumber = history.NumberOf(libraryPath);
    }
    PruneHistory(files, simulatorFolder);
    result.stamp = {bytes.size(), 0};
    OpenFile placed(files);
    if (placed.OpenForReading(libraryPath) == 0) {
        try {
            result.stamp = StampOfOpenFile(files, placed.Handle(), writing);
        } catch (const Error&) {
            result.stamp = {bytes.size(), 0};
        }
    }
    return result;
}

std::string ReadFileBytes(FileSystem& files, const std::wstring& path, std::uint64_t* lastWrite) {
    OpenFile file(files);
    Check(file.OpenForReading(path));
    std::string text;
    FileSource source(files, file.Handle());
    constexpr size_t kBlock = 64 * 1024;
    for (size_t got = 1; got != 0;) {
        const size_t size = text.size();
        text.resize(size + kBlock);
        got = source.Read(text.data() + size, kBlock);
        text.resize(size + got);
    }
    if (lastWrite)
        Check(files.GetLastWriteTime(file.Handle(), *lastWrite));
    Check(file.Close());
    return text;
}

void ClearCommandLeftovers(FileSystem& files, const std::wstring& simulatorFolder,
                           HistoryTime now) {
    RemoveSwitchLeftovers(files, simulatorFolder);
    std::vector<FileEntry> listed;
    if (files.ListFiles(simulatorFolder, listed) != 0)
        return;
    std::sort(listed.begin(), listed.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    for (const FileEntry& entry : listed) {
        if (!IsTemporaryNameOf(entry.name, kBackupName, kPreviousEnding))
            continue;
        const std::wstring path = JoinPath(simulatorFolder, entry.name);
        if (!IsSpareSwitchCopy(files, simulatorFolder, path)) {
            try {
                HistoryKeeping history(files, simulatorFolder, now);
                history.KeepAs(path, kBackupName);
                history.Done();
            } catch (const Error&) {
                continue; // it may hold the only copy of a text: it stays
            }
        }
        files.Delete(path);
    }
}
