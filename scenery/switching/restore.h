#pragma once

#include <string>

class FileSystem;
class HistoryKeeping;

enum class RestoreOutcome {
    TargetMissing, // the folder holds no scenery.cfg; nothing was touched
    BackupMissing, // the folder holds no scenery.old; nothing was touched
    Restored,
};

// Swaps `folder`\scenery.cfg and scenery.old, so that a second call undoes the first. scenery.cfg
// changes in one step, as the last one; it is whole at every moment, and neither text is ever
// only in a file that a later replacement clears away. Raises Error on a failure, and then both
// files are as they were. With `history`, scenery.old and scenery.cfg are kept there before either
// changes; a failure takes the entries back.
RestoreOutcome RestoreSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                           HistoryKeeping* history = nullptr);
