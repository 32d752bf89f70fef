#include "scenery/switching/restore.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/widetext.h"
#include "scenery/files/leftovers.h"
#include "scenery/files/simulatorfiles.h"

namespace {

// The copy of scenery.old that becomes scenery.cfg. Once scenery.old holds the current text, this
// file holds the other one alone, so a crash then must not leave it where the clearing of
// temporaries would delete it.
constexpr std::wstring_view kRestoringEnding = L".sceneryswitch-restoring";

} // namespace

RestoreOutcome RestoreSceneryConfiguration(FileSystem& files, const std::wstring& folder) {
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
    RemoveLeftoverTemporaries(files, folder);

    // Both copies first, so that every later step is a rename of a complete file.
    PendingFile restored(files, target, kRestoringEnding);
    CopyInto(files, backup, restored);
    PendingFile replaced(files, backup);
    CopyInto(files, target, replaced);

    // scenery.old takes the current text, which scenery.cfg still holds too; then the old text,
    // now only in `restored`, takes scenery.cfg's place in one step.
    Check(replaced.PutInPlace());
    if (const SystemError error = restored.PutInPlace()) {
        // Undone by putting the old text back as scenery.old; should that fail as well, it stays
        // in `restored`, which nothing deletes.
        if (restored.PutInPlaceAs(backup) != 0) {
            restored.Keep();
            throw Error(IoErrorMessage(error) + "; scenery.old is now in " +
                        ToUtf8(restored.Temporary()));
        }
        RaiseIoError(error);
    }
    return RestoreOutcome::Restored;
}
