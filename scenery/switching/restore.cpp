#include "scenery/switching/restore.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/widetext.h"
#include "scenery/files/leftovers.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/switching/history.h"
#include "scenery/switching/librarywrite.h"

RestoreOutcome RestoreSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                           HistoryKeeping* history) {
    const std::wstring target = SimulatorFiles(folder).Config();
    const std::wstring backup = SimulatorFiles(folder).Backup();
    std::uint32_t targetAttributes = 0;
    std::uint32_t backupAttributes = 0;
    if (!IsFile(files, target, &targetAttributes))
        return RestoreOutcome::TargetMissing;
    if (!IsFile(files, backup, &backupAttributes))
        return RestoreOutcome::BackupMissing;
    CheckReplaceable(files, target, targetAttributes);
    CheckReplaceable(files, backup, backupAttributes);
    // A copy of scenery.old a killed switch left is kept in the history before it goes.
    if (history)
        ClearCommandLeftovers(files, folder, history->Now());
    else
        RemoveSwitchLeftovers(files, folder);

    // Both copies first, so that every later step is a rename of a complete file. Once scenery.old
    // holds the current text, `restored` holds the other one alone: the clearing of leftovers
    // keeps such a copy.
    PendingFile restored(files, target, kRestoringEnding);
    CopyInto(files, backup, restored);
    PendingFile replaced(files, backup);
    CopyInto(files, target, replaced);
    // Both texts live on in the swap, but a later switch drops one of them; scenery.cfg last, so
    // that it is the newest entry.
    if (history) {
        history->Keep(backup);
        history->Keep(target);
    }

    // scenery.old takes the current text, which scenery.cfg still holds too; then the old text,
    // now only in `restored`, takes scenery.cfg's place in one step.
    Check(replaced.PutInPlace());
    if (const SystemError error = restored.PutInPlace()) {
        // Undone by putting the old text back as scenery.old; should that fail as well, it stays
        // in `restored`, which nothing deletes.
        if (restored.PutInPlaceAs(backup) != 0) {
            restored.Keep();
            // A file changed after all, and the history holds both texts: its entries stay.
            if (history)
                history->Done();
            throw Error(IoErrorText(error) + "; scenery.old is now in " +
                        ToUtf8(restored.Temporary()));
        }
        RaiseIoError(error);
    }
    if (history)
        history->Done();
    return RestoreOutcome::Restored;
}
