#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scenery/switching/history.h"

class FileSystem;

// The edits a player makes to a library by hand today, each over one library file: switching
// areas on and off, removing them, and moving one in the priority order. An AREA is named as add
// names it (a title or a Local= folder, in any letter case). Each edit reads the library once and
// holds it open until its new text is in place, written as WriteLibraryFile writes, which keeps the
// old file in the history at `now`; only the lines it changes change. It raises Error,
// with nothing written, for a name that picks no area or several (listing the candidates; every
// name is judged before that), for scenery.cfg, scenery.old or NewScenery.cfg as the library (by
// any path), for a file that is no scenery library, for one that changed while it was being
// edited (FileChangedError), and for any I/O failure. An edit that changes nothing writes
// nothing.

enum class AreaEdit { Enable, Disable, Remove };

// Where move puts an area. Priority is named as FS9's Scenery Library shows it: the top of its
// list, priority 1, is the highest, the last section of the file.
enum class MovePlace { Above, Below, Top, Bottom };

enum class AreaChange {
    Enabled,
    Disabled,
    Removed,
    Moved,
    AlreadyEnabled,  // enable found it on; nothing changed
    AlreadyDisabled, // disable found it off; nothing changed
    AlreadyThere,    // move found it where it was to go; nothing changed
};

// What an edit did to one area.
struct EditedArea {
    std::wstring area; // as it stood before the edit, as DescribeArea says it
    AreaChange change;
    std::size_t priority = 0;    // for a move: its place in FS9's list afterwards, 1 at the top
    std::size_t oldPriority = 0; // and before
};

struct LibraryEdit {
    std::vector<EditedArea> areas; // in the order named
    std::size_t areaCount = 0;     // the library's areas afterwards
    MovePlace place = MovePlace::Top;
    std::wstring other;     // for a move above or below another area: it, as DescribeArea says
    bool installed = false; // the library changed was the one installed (IsInstalledLibrary)
    // The history entry that keeps the library as it was, and its number; none when nothing
    // changed.
    std::optional<HistoryEntry> kept;
    std::size_t keptNumber = 0;
};

// Raises Error, naming the way on, when `path` is scenery.cfg, scenery.old or NewScenery.cfg of
// `simulatorFolder`, by any path that reaches the same file: those are no library to edit.
void CheckEditableLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                          const std::wstring& path);

// Enables, disables or removes the areas `names` pick in the library at `libraryPath`. Enabling
// sets Active=TRUE, disabling Active=FALSE, adding the line after the header where the area has
// none. Removing every area is refused: a library holds at least one.
LibraryEdit EditAreas(FileSystem& files, const std::wstring& simulatorFolder,
                      const std::wstring& libraryPath, AreaEdit edit,
                      const std::vector<std::wstring>& names, HistoryTime now);

// Moves the area `name` picks directly above or below the area `other` picks (a higher or lower
// priority), or to the top or the bottom of the priority order. Area numbers stay; install
// renumbers.
LibraryEdit MoveArea(FileSystem& files, const std::wstring& simulatorFolder,
                     const std::wstring& libraryPath, const std::wstring& name, MovePlace place,
                     const std::wstring& other, HistoryTime now);

// One line for each area ("Disabled \"LIRF Rome\" (Addon Scenery\LIRF) in Europe.cbi"), and
// for the installed library a last line saying that installing it again makes FS9 load the
// change.
std::vector<std::wstring> DescribeLibraryEdit(const LibraryEdit& edit,
                                              const std::wstring& libraryName);

// The last line of an edit of the installed library.
std::wstring DescribeInstalledLibraryEdited(const std::wstring& libraryName);
