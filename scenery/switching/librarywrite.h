#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scenery/files/libraryfile.h"
#include "scenery/switching/history.h"

class FileSystem;
class OpenFile;

// The one way a library file of the simulator folder is written, for every console edit, save,
// restore of a library entry and the editor's saves: so that each keeps the file it replaces and
// keeps the promise that a failure changes nothing.

// What a caller adds to a write.
struct LibraryWriteOptions {
    // The new file's last-write time (FILETIME units); the time of the write when not given.
    std::optional<std::uint64_t> lastWriteTime = std::nullopt;
    // A hold the caller keeps on the library since it read it, let go just before the new text is
    // put in place.
    OpenFile* held = nullptr;
    // The keeping of the command the write ends, which then calls Done once the write went
    // through; else the write keeps the file in a keeping of its own.
    HistoryKeeping* history = nullptr;
};

struct LibraryWritten {
    // The new file's, to hand to the next write; its time 0 when the file could not be read back
    // after the write, which the next write takes for a change by another program.
    LibraryStamp stamp;
    // The entry that keeps the file the write replaced, and its number in ListHistory from 1;
    // none and 0 for a new file.
    std::optional<HistoryEntry> kept;
    std::size_t keptNumber = 0;
};

// Writes `bytes` as the library at `libraryPath` in `simulatorFolder`:
//  - `expected` is the stamp the file had when the caller read it, or none for a file that must
//    not exist yet;
//  - the file is held open from the check of its stamp until the new text is complete beside it,
//    and its stamp checked again as it is put in place;
//  - the temporary files a killed write of it left, and the leftovers of a killed switch, are
//    cleared first;
//  - the file it replaces is kept as the newest history entry before anything changes;
//  - the new text is written through a temporary file put in its place in one step; then the
//    history is pruned.
// Raises, with no file changed and the history as it was: FileChangedError when the file's stamp
// differs from `expected` (or a file is there that was not), Error for a folder or a read-only file
// in the way, for one another program holds, for a history entry that cannot be written, and for
// any I/O failure. A write that went through is reported as one even when reading the new file's
// stamp back fails.
LibraryWritten WriteLibraryFile(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath, std::string_view bytes,
                                const std::optional<LibraryStamp>& expected, HistoryTime now,
                                const LibraryWriteOptions& options = {});

// The whole of the file at `path`, read once, and its last-write time when `lastWrite` is given.
// Raises the I/O error of a call that fails.
std::string ReadFileBytes(FileSystem& files, const std::wstring& path,
                          std::uint64_t* lastWrite = nullptr);

// Clears what a killed command left in `simulatorFolder`: the temporary files beside scenery.cfg
// and scenery.old, a restore's spare copy (RemoveSwitchLeftovers), and the copies of an earlier
// scenery.old a killed switch left ("scenery.old.N.sceneryswitch-previous"). Such a copy that
// holds a text neither scenery.old nor a history entry of scenery.old holds is kept in the history
// (at `now`) before it goes; one that cannot be kept stays. Every writing command calls it first.
void ClearCommandLeftovers(FileSystem& files, const std::wstring& simulatorFolder, HistoryTime now);
