#include "scenery/switching/replace.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "scenery/files/leftovers.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/format/renumber.h"

namespace {

// Saves `target` as `backup` (or, when `backup` is a folder, as scenery.cfg inside it) with its
// last-write time. A failure leaves any earlier backup as it was.
void BackUp(FileSystem& files, const std::wstring& target, std::wstring backup) {
    OpenFile original(files);
    if (original.OpenForReading(target) != 0)
        throw Error("Cannot open file " + ToUtf8(target));

    std::uint32_t attributes = 0;
    bool exists = files.GetAttributes(backup, attributes) == 0;
    if (exists && (attributes & kAttributeDirectory) != 0) {
        backup = SimulatorFiles(backup).Config();
        exists = files.GetAttributes(backup, attributes) == 0;
    }
    const std::string cannotCreate = "Cannot create file " + ToUtf8(backup);
    // Windows refuses to replace a read-only file; checked here so Wine refuses it too.
    if (exists && (attributes & kAttributeReadOnly) != 0)
        throw Error(cannotCreate);

    PendingFile copy(files, backup);
    if (copy.Create(/*shareRead=*/false) != 0)
        throw Error(cannotCreate);
    if (const std::optional<CopyFailure> failure = CopyBytes(files, original.Handle(), copy))
        throw Error(failure->reading ? "Stream read error" : "Stream write error");
    std::uint64_t lastWrite = 0;
    if (files.GetLastWriteTime(original.Handle(), lastWrite) != 0 || original.Close() != 0)
        throw Error("Stream read error");
    if (files.SetLastWriteTime(copy.Handle(), ToDosTimeResolution(lastWrite)) != 0 ||
        copy.Complete() != 0)
        throw Error("Stream write error");
    if (copy.PutInPlace() != 0)
        throw Error(cannotCreate);
}

} // namespace

ReplaceOutcome ReplaceSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                           const std::wstring& sourcePath) {
    const std::wstring target = SimulatorFiles(folder).Config();
    std::uint32_t targetAttributes = 0;
    if (!IsFile(files, target, &targetAttributes))
        return ReplaceOutcome::TargetMissing;

    // Temporary files a crash left would otherwise use up the temporary names one by one.
    RemoveLeftoverTemporaries(files, folder);
    BackUp(files, target, SimulatorFiles(folder).Backup());

    if (sourcePath.empty())
        throw Error("No scenery library selected");
    OpenFile source(files);
    Check(source.OpenForReading(sourcePath));

    // Before a byte of the new text is written: scenery.cfg must not be read-only nor held by a
    // program that would keep the final rename from replacing it.
    CheckReplaceable(files, target, targetAttributes);

    PendingFile replacement(files, target);
    Check(replacement.Create(/*shareRead=*/true));
    FileSource in(files, source.Handle());
    PendingFileSink out(replacement);
    RenumberAreas(in, out);
    Check(source.Close());
    Check(replacement.Complete());
    Check(replacement.PutInPlace());
    return ReplaceOutcome::Replaced;
}
