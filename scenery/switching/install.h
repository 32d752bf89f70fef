#pragma once

#include <cstddef>
#include <string>

#include "base/error.h"

class FileSystem;
class HistoryKeeping;
struct HistoryEntry;

enum class InstallOutcome {
    TargetMissing,    // the folder holds no scenery.cfg; nothing was touched
    AlreadyInstalled, // scenery.cfg is already what the library gives; nothing was touched
    Installed,
};

// Raised, with nothing changed, for a library whose Layer= values order its areas otherwise than
// the file does, as a copy of scenery.cfg does: install numbers them in file order, which would
// change their priority. The editor asks what to do.
class LayerOrderError : public Error {
public:
    using Error::Error;
};

// The replacement as the console program runs it. Everything that can be known beforehand is
// checked before a file is written: the library is neither scenery.cfg nor scenery.old, exists,
// opens and is a scenery library; unless `byFileOrder`, its Layer= values agree with its file
// order (else LayerOrderError); unless `dropUnsavedAreas`, scenery.cfg holds no area that no
// library holds; and scenery.cfg and scenery.old can both be replaced. Both new
// files are then written completely beside their places and put there one after the other, the
// first undone if the second fails. So when it raises Error, scenery.cfg and scenery.old are
// exactly as they were. A relative `libraryPath` is taken in `folder`; messages name the file they
// are about. With `history`, scenery.old and scenery.cfg are kept there before either changes;
// a failure takes the entries back.
InstallOutcome InstallSceneryLibrary(FileSystem& files, const std::wstring& folder,
                                     const std::wstring& libraryPath, bool dropUnsavedAreas = false,
                                     HistoryKeeping* history = nullptr, bool byFileOrder = false);

// Puts history entry `number` (from 1, newest first, as ListHistory gives them) back where it came
// from, byte for byte and with its time. A scenery.cfg or scenery.old entry becomes scenery.cfg
// through the checks and steps of an install: scenery.cfg becomes scenery.old, and both are kept
// in `history` first. A library's entry becomes that library again, written as WriteLibraryFile
// writes, the library it replaces kept in `history` first. AlreadyInstalled when the file holds the
// entry's bytes already. `restored`, when given, gets the entry. The console program's `restore N`
// and the editor's History dialog both restore with it.
InstallOutcome RestoreHistoryEntry(FileSystem& files, const std::wstring& folder, size_t number,
                                   bool dropUnsavedAreas = false, HistoryKeeping* history = nullptr,
                                   HistoryEntry* restored = nullptr);

// Raises Error unless `libraryPath` names a file that opens for reading, with a message that
// names the file, and for a missing one the folder it was looked for in.
void CheckLibraryReadable(FileSystem& files, const std::wstring& libraryPath);
