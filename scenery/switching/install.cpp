#include "scenery/switching/install.h"

#include <optional>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/areafile.h"
#include "scenery/files/installed.h"
#include "scenery/files/leftovers.h"
#include "scenery/files/scenerytext.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/files/unsaved.h"
#include "scenery/format/areas.h"
#include "scenery/format/layers.h"
#include "scenery/format/renumber.h"
#include "scenery/switching/history.h"
#include "scenery/switching/librarywrite.h"

namespace {

// Writes the renumbered library into `replacement`, completed.
void WriteReplacement(FileSystem& files, const std::wstring& libraryPath,
                      const std::wstring& target, PendingFile& replacement) {
    const std::string reading = "Cannot read " + ToUtf8(libraryPath);
    const std::string writing = "Cannot write " + ToUtf8(target);
    SceneryTextFile library(files, libraryPath, reading);
    Check(replacement.Create(/*shareRead=*/true), writing);
    PendingFileSink out(replacement, writing);
    RenumberAreas(library.Text(), out);
    library.Close();
    Check(replacement.Complete(), writing);
}

// Copies scenery.cfg into `backup`, completed, with its last-write time cut as the window's
// backup cuts it.
void WriteBackup(FileSystem& files, const std::wstring& target, const std::wstring& backupPath,
                 PendingFile& backup) {
    const std::string reading = "Cannot read " + ToUtf8(target);
    const std::string writing = "Cannot write " + ToUtf8(backupPath);
    OpenFile original(files);
    Check(original.OpenForReading(target), reading);
    Check(backup.Create(/*shareRead=*/false), writing);
    if (const std::optional<CopyFailure> failure = CopyBytes(files, original.Handle(), backup))
        RaiseFileError(failure->reading ? reading : writing, failure->error);
    std::uint64_t lastWrite = 0;
    Check(files.GetLastWriteTime(original.Handle(), lastWrite), reading);
    Check(original.Close(), reading);
    Check(files.SetLastWriteTime(backup.Handle(), ToDosTimeResolution(lastWrite)), writing);
    Check(backup.Complete(), writing);
}

// The last steps of a switch, once `replacement` is complete: scenery.cfg is copied into a new
// scenery.old, the files the switch replaces or drops are kept in `history`, and both new files
// are put in place one after the other, the first undone if the second fails.
void Switch(FileSystem& files, const std::wstring& folder, PendingFile& replacement,
            bool backupExists, HistoryKeeping* history) {
    const std::wstring target = SimulatorFiles(folder).Config();
    const std::wstring backupPath = SimulatorFiles(folder).Backup();
    PendingFile backup(files, backupPath);
    WriteBackup(files, target, backupPath, backup);
    std::optional<PendingFile> previous;
    if (backupExists) {
        previous.emplace(files, backupPath, kPreviousEnding);
        try {
            CopyInto(files, backupPath, *previous);
        } catch (const IoError& error) {
            RaiseFileError("Cannot copy " + ToUtf8(backupPath), error.Number());
        }
    }
    // scenery.cfg last, so that it is the newest entry.
    if (history) {
        if (backupExists)
            history->Keep(backupPath);
        history->Keep(target);
    }

    Check(backup.PutInPlace(), "Cannot replace " + ToUtf8(backupPath));
    if (const SystemError error = replacement.PutInPlace()) {
        // Undone by putting the earlier backup back; should that fail too, it stays in its copy,
        // which nothing deletes.
        const SystemError undo =
            previous ? previous->PutInPlaceAs(backupPath) : files.Delete(backupPath);
        std::string message = FileErrorMessage("Cannot replace " + ToUtf8(target), error);
        if (undo != 0) {
            // A file changed after all, and the history holds both texts: its entries stay.
            if (history)
                history->Done();
            if (previous) {
                previous->Keep();
                message += "; the earlier scenery.old is now in " + ToUtf8(previous->Temporary());
            } else {
                message += "; scenery.old now holds scenery.cfg";
            }
        }
        throw Error(message);
    }
    if (history)
        history->Done();
}

// The first two areas of a library whose Layer= values are out of its file order, as its areas are
// read.
class LayerOrderWatch {
public:
    void Area(const KeyedArea& area) {
        const std::int64_t rank = LoadingRank(area.area.layer, std::size_t(area.area.position));
        if (!outOfOrder_ && area.area.position > 1 && rank < lastRank_) {
            outOfOrder_ = true;
            after_ = area;
        }
        if (!outOfOrder_)
            before_ = area;
        lastRank_ = rank;
    }

    // Raises LayerOrderError when the areas were out of order.
    void Check(const std::wstring& libraryName) const {
        if (!outOfOrder_)
            return;
        const auto line = [](const KeyedArea& area) {
            return L"  " + FromAnsi(area.area.header) + L" " + DescribeArea(area) + L", Layer=" +
                   (area.area.layer ? std::to_wstring(*area.area.layer) : L"none");
        };
        throw LayerOrderError(ToUtf8(
            L"Cannot install " + libraryName +
            L": its Layer= values order its areas otherwise than the file does, as in a copy of "
            L"scenery.cfg; install numbers them in file order, which would change their "
            L"priority. The first out of order:\n" +
            line(before_) + L"\n" + line(after_) + L"\n'order " + libraryName +
            L"' puts the file's areas in Layer= order, keeping each area's lines;\n--force "
            L"installs it in file order"));
    }

private:
    KeyedArea before_;
    KeyedArea after_;
    std::int64_t lastRank_ = 0;
    bool outOfOrder_ = false;
};

// A switch once its checks passed: `write` writes the new scenery.cfg into the pending file it is
// given, then Switch puts it in place. Nothing changes before both files can be replaced.
template <typename Write>
void SwitchTo(FileSystem& files, const std::wstring& folder, Write write, HistoryKeeping* history) {
    const SimulatorFiles names(folder);
    CheckCanReplaceIfExists(files, names.Config());
    const bool backupExists = CheckCanReplaceIfExists(files, names.Backup());

    // Temporary files a crash left would otherwise use up the temporary names one by one.
    // A copy of scenery.old a killed switch left is kept in the history before it goes.
    if (history)
        ClearCommandLeftovers(files, folder, history->Now());
    else
        RemoveSwitchLeftovers(files, folder);

    // Every new text complete before the first file changes.
    PendingFile replacement(files, names.Config());
    write(replacement);
    Switch(files, folder, replacement, backupExists, history);
}

} // namespace

void CheckLibraryReadable(FileSystem& files, const std::wstring& libraryPath) {
    const std::string doing = "Cannot open library " + ToUtf8(libraryPath);
    // Such a name opens the device in every folder: CON would read the keyboard.
    if (const std::string device = DeviceOfFileName(FileNameOfPath(libraryPath)); !device.empty())
        throw Error(doing + ": " + device + " is the name of a device, not of a library");
    std::uint32_t attributes = 0;
    const SystemError lookup = libraryPath.empty() ? SystemError{kErrorFileNotFound}
                                                   : files.GetAttributes(libraryPath, attributes);
    if (lookup == kErrorFileNotFound || lookup == kErrorPathNotFound) {
        const std::wstring folder = FolderOfPath(libraryPath);
        throw Error("Cannot find library " + ToUtf8(FileNameOfPath(libraryPath)) +
                    (folder.empty() ? std::string() : " in " + ToUtf8(folder)) + ": " +
                    IoErrorMessage(kErrorFileNotFound));
    }
    Check(lookup, doing);
    if ((attributes & kAttributeDirectory) != 0)
        throw Error(doing + ": it is a folder");
    OpenFile library(files);
    Check(library.OpenForReading(libraryPath), doing);
    Check(library.Close(), doing);
}

InstallOutcome InstallSceneryLibrary(FileSystem& files, const std::wstring& folder,
                                     const std::wstring& libraryPath, bool dropUnsavedAreas,
                                     HistoryKeeping* history, bool byFileOrder) {
    const std::wstring target = SimulatorFiles(folder).Config();
    const std::wstring backupPath = SimulatorFiles(folder).Backup();
    const std::wstring library = IsAbsolutePath(libraryPath) || libraryPath.empty()
                                     ? libraryPath
                                     : ResolvePath(folder, libraryPath);
    if (!IsFile(files, target))
        return InstallOutcome::TargetMissing;

    // Installing either file would make the two files one text, and lose the other. By identity,
    // so that another drive mapping the folder, a short name or a hard link is seen through.
    if (!library.empty() && IsSameFile(files, library, target))
        throw Error("Cannot install " + ToUtf8(library) +
                    ": it is the scenery.cfg that a library replaces; name a .cbi library");
    if (!library.empty() && IsSameFile(files, library, backupPath))
        throw Error(
            "Cannot install " + ToUtf8(library) +
            ": it is the backup of the last switch; \"sceneryswitch-cli restore\" puts it back");
    CheckLibraryReadable(files, library);

    // An area an add-on installer added to scenery.cfg alone would live on only in scenery.old.
    // The library's own areas are claimed in the one read that also tells whether it is one.
    const std::string checkingAreas =
        "Cannot check which areas of " + ToUtf8(target) + " the libraries hold";
    std::optional<UnsavedAreas> unsaved;
    if (!dropUnsavedAreas)
        NamingFile(checkingAreas, [&] { unsaved.emplace(files, folder); });
    LayerOrderWatch layers;
    NamingFile("Cannot read " + ToUtf8(library), [&] {
        ReadLibrary(files, folder, library, [&](const KeyedArea& area) {
            if (unsaved)
                unsaved->Claim(area.key);
            layers.Area(area);
        });
    });

    // A second run of the same switch would otherwise make scenery.old a copy of scenery.cfg.
    if (IsInstalledLibrary(files, target, library))
        return InstallOutcome::AlreadyInstalled;

    // The priority the player sees in the library is its Layer= values as much as its order.
    if (!byFileOrder)
        layers.Check(std::wstring(FileNameOfPath(library)));

    if (unsaved) {
        std::vector<KeyedArea> areas;
        NamingFile(checkingAreas, [&] { areas = unsaved->Remaining(library); });
        if (!areas.empty())
            throw Error(ToUtf8(DescribeUnsavedAreas(areas)));
    }

    SwitchTo(
        files, folder,
        [&](PendingFile& replacement) { WriteReplacement(files, library, target, replacement); },
        history);
    return InstallOutcome::Installed;
}

namespace {

// A library's entry put back as that library, the library it replaces kept first.
InstallOutcome RestoreLibraryEntry(FileSystem& files, const std::wstring& folder,
                                   const HistoryEntry& entry, HistoryKeeping* history) {
    const std::string restoring = "Cannot restore " + ToUtf8(entry.path);
    if (const std::string problem = ProblemWithFileName(entry.file); !problem.empty())
        throw Error(restoring + ": Windows cannot hold a file named \"" + ToUtf8(entry.file) +
                    "\": " + problem);
    const std::wstring library = SimulatorFiles(folder).File(entry.file);
    std::uint64_t lastWrite = 0;
    const std::string bytes = NamingFile("Cannot read " + ToUtf8(entry.path), [&] {
        return ReadFileBytes(files, entry.path, &lastWrite);
    });
    std::uint32_t attributes = 0;
    const SystemError lookup = files.GetAttributes(library, attributes);
    std::optional<LibraryStamp> expected;
    if (lookup == 0) {
        if ((attributes & kAttributeDirectory) != 0)
            throw Error(restoring + " as " + ToUtf8(library) + ": it is a folder");
        if (SameBytes(files, library, entry.path))
            return InstallOutcome::AlreadyInstalled;
        CheckCanReplace(files, library, attributes);
        expected = StampOfFile(files, library);
    } else if (lookup != kErrorFileNotFound && lookup != kErrorPathNotFound) {
        RaiseFileError("Cannot replace " + ToUtf8(library), lookup);
    }
    WriteLibraryFile(files, folder, library, bytes, expected, history ? history->Now() : 0,
                     {.lastWriteTime = lastWrite, .history = history});
    return InstallOutcome::Installed;
}

} // namespace

InstallOutcome RestoreHistoryEntry(FileSystem& files, const std::wstring& folder, size_t number,
                                   bool dropUnsavedAreas, HistoryKeeping* history,
                                   HistoryEntry* restored) {
    const std::wstring target = SimulatorFiles(folder).Config();
    if (!IsFile(files, target))
        return InstallOutcome::TargetMissing;
    const std::vector<HistoryEntry> entries = ListHistory(files, folder);
    if (number == 0 || number > entries.size())
        throw Error("Cannot restore history entry " + std::to_string(number) + ": " +
                    (entries.empty() ? std::string("the history holds no entry yet")
                                     : "'history' lists " + std::to_string(entries.size()) +
                                           (entries.size() == 1 ? " entry" : " entries")));
    if (restored)
        *restored = entries[number - 1];
    if (entries[number - 1].IsLibrary())
        return RestoreLibraryEntry(files, folder, entries[number - 1], history);
    const std::wstring entry = entries[number - 1].path;
    const std::string reading = "Cannot read " + ToUtf8(entry);
    OpenFile readable(files);
    Check(readable.OpenForReading(entry), reading);
    Check(readable.Close(), reading);

    // As a second install of one library, a restore of the text in place would make scenery.old
    // a copy of scenery.cfg.
    if (SameBytes(files, target, entry))
        return InstallOutcome::AlreadyInstalled;

    if (!dropUnsavedAreas) {
        const std::string checkingAreas =
            "Cannot check which areas of " + ToUtf8(target) + " the libraries hold";
        std::optional<UnsavedAreas> unsaved;
        NamingFile(checkingAreas, [&] { unsaved.emplace(files, folder); });
        NamingFile(reading, [&] {
            ReadAreas(files, folder, entry, [&](const KeyedArea& area) {
                unsaved->Claim(area.key);
                return true;
            });
        });
        std::vector<KeyedArea> areas;
        NamingFile(checkingAreas, [&] { areas = unsaved->Remaining(entry); });
        if (!areas.empty())
            throw Error(ToUtf8(DescribeUnsavedAreas(areas)));
    }

    // The entry as it is, with its time: it was scenery.cfg once, byte for byte.
    SwitchTo(
        files, folder,
        [&](PendingFile& replacement) {
            NamingFile("Cannot restore " + ToUtf8(entry) + " as " + ToUtf8(target),
                       [&] { CopyInto(files, entry, replacement); });
        },
        history);
    return InstallOutcome::Installed;
}
