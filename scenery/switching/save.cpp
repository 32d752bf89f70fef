#include "scenery/switching/save.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/files/library.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/format/layers.h"
#include "scenery/switching/librarywrite.h"

std::wstring LibraryFileName(const std::wstring& name) {
    if (HasFolderPart(name) || name == L"." || name == L"..")
        throw Error("Cannot save as " + ToUtf8(name) +
                    ": give a name without a folder or drive; libraries are saved in the "
                    "simulator folder");
    return MatchesLibraryMask(name) ? name : name + L".cbi";
}

std::string ConfigurationAsLibrary(std::string bytes, std::span<const bool> keep) {
    return InLayerOrder(std::move(bytes), keep);
}

SaveOutcome SaveSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                     const std::wstring& destination, bool overwrite,
                                     HistoryTime now, std::optional<HistoryEntry>* kept,
                                     std::size_t* keptNumber) {
    const std::wstring name(FileNameOfPath(destination));
    if (const std::string problem = ProblemWithFileName(name); !problem.empty())
        throw Error("Windows cannot hold a file named \"" + ToUtf8(name) + "\": " + problem);
    // Whatever else the name is (scenery.old, fs9.exe), it is no library to write over.
    if (!MatchesLibraryMask(name))
        throw Error("Cannot save as " + ToUtf8(destination) + ": a library's name ends in .cbi");

    const std::wstring target = SimulatorFiles(folder).Config();
    if (!IsFile(files, target))
        return SaveOutcome::TargetMissing;
    std::uint32_t attributes = 0;
    const SystemError lookup = files.GetAttributes(destination, attributes);
    // Only a file known to be absent may be created: any other failure could hide one.
    if (lookup != 0 && lookup != kErrorFileNotFound && lookup != kErrorPathNotFound)
        RaiseIoError(lookup);
    std::optional<LibraryStamp> expected;
    if (lookup == 0) {
        if ((attributes & kAttributeDirectory) != 0)
            throw Error("Cannot create file " + ToUtf8(destination) + ": it is a folder");
        if (!overwrite)
            return SaveOutcome::DestinationExists;
        CheckCanReplace(files, destination, attributes);
        expected = StampOfFile(files, destination);
    }

    // In the order FS9 loads the areas, which install keeps: a byte-for-byte copy when the file's
    // order is that already.
    std::uint64_t lastWrite = 0;
    const std::string text = ConfigurationAsLibrary(ReadFileBytes(files, target, &lastWrite));
    const LibraryWritten written = WriteLibraryFile(files, folder, destination, text, expected, now,
                                                    {.lastWriteTime = lastWrite});
    if (kept) {
        *kept = written.kept;
        if (keptNumber)
            *keptNumber = written.keptNumber;
    }
    return SaveOutcome::Saved;
}
