#pragma once

#include <string>
#include <string_view>

class FileSystem;

// The temporary files a killed command may leave, and their clearing by the next command that
// writes there. Only names this program makes are deleted: "<file>.N<ending>", N from 1 to
// kTemporaryNameTries, as PendingFile gives them. The copies that may hold the only copy of a
// text stay: "scenery.old.N.sceneryswitch-previous" always, a "-restoring" copy when it does.

// The copy of scenery.old that a restore puts in scenery.cfg's place: until then it may hold the
// only copy of a text.
inline constexpr std::wstring_view kRestoringEnding = L".sceneryswitch-restoring";

// The copy of the earlier scenery.old that undoes a switch whose last step fails. A crash between
// the switch's two steps leaves the earlier backup in it alone, so only a command that can keep it
// in the history first clears it (ClearCommandLeftovers).
inline constexpr std::wstring_view kPreviousEnding = L".sceneryswitch-previous";

// True for "<destinationName>.N<ending>" in any letter case.
bool IsTemporaryNameOf(std::wstring_view name, std::wstring_view destinationName,
                       std::wstring_view ending);

// True for the name of a temporary file beside scenery.cfg that a crash may have left:
// "scenery.cfg.N.sceneryswitch-tmp" or "scenery.old.N.sceneryswitch-tmp", in any case.
bool IsLeftoverTemporaryName(std::wstring_view name);

// Deletes the leftover temporary files in `folder`; one that cannot be listed or deleted stays,
// and no other file is touched.
void RemoveLeftoverTemporaries(FileSystem& files, const std::wstring& folder);

// RemoveLeftoverTemporaries, and the copies a killed restore left in `folder`
// ("scenery.cfg.N.sceneryswitch-restoring"), each unless it holds a text that neither scenery.cfg
// nor scenery.old holds: it is deleted when it is scenery.old's bytes or their start (a copy
// killed on the way) or scenery.cfg's bytes. Install and restore clear with it.
void RemoveSwitchLeftovers(FileSystem& files, const std::wstring& folder);

// Whether the copy at `path` that a killed switch or restore left holds nothing that scenery.cfg or
// scenery.old lacks: it is scenery.old's bytes or their start (a copy killed on the way) or
// scenery.cfg's bytes.
bool IsSpareSwitchCopy(FileSystem& files, const std::wstring& folder, const std::wstring& path);

// Deletes the temporary files that a killed write of the file at `destination` left beside it
// ("Europe.cbi.N.sceneryswitch-tmp"); one that cannot be listed or deleted stays.
void RemoveLeftoversOf(FileSystem& files, const std::wstring& destination);
