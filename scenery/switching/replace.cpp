#include "scenery/switching/replace.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/areafile.h"
#include "scenery/files/leftovers.h"
#include "scenery/files/scenerytext.h"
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

    // A text whose areas would be installed hidden or garbled is refused before any file changes,
    // in install's words. A file that cannot be read is told where the steps below read it.
    if (!sourcePath.empty()) {
        std::wstring unsafe;
        try {
            WithAreaReader(files, sourcePath, [&](AreaReader& reader) {
                unsafe = DescribeUnsafeText(reader.Finish(), FileNameOfPath(sourcePath));
            });
        } catch (const IoError&) {
        }
        if (!unsafe.empty())
            throw Error(ToUtf8(unsafe));
    }

    // Temporary files a crash left would otherwise use up the temporary names one by one.
    RemoveLeftoverTemporaries(files, folder);
    BackUp(files, target, SimulatorFiles(folder).Backup());

    if (sourcePath.empty())
        throw Error("No scenery library selected");
    SceneryTextFile source(files, sourcePath);

    // Before a byte of the new text is written: scenery.cfg must not be read-only nor held by a
    // program that would keep the final rename from replacing it.
    CheckReplaceable(files, target, targetAttributes);

    PendingFile replacement(files, target);
    Check(replacement.Create(/*shareRead=*/true));
    PendingFileSink out(replacement);
    RenumberAreas(source.Text(), out);
    source.Close();
    Check(replacement.Complete());
    Check(replacement.PutInPlace());
    return ReplaceOutcome::Replaced;
}
