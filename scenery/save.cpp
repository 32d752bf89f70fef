#include "scenery/save.h"

#include "base/error.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/fileops.h"

SaveOutcome SaveSceneryConfiguration(FileSystem& files, const std::wstring& folder,
                                     const std::wstring& destination, bool overwrite) {
    const std::wstring name(FileNameOfPath(destination));
    if (const std::string problem = ProblemWithFileName(name); !problem.empty())
        throw Error("Windows cannot hold a file named \"" + ToUtf8(name) + "\": " + problem);

    const std::wstring target = folder + L"\\scenery.cfg";
    if (!IsFile(files, target))
        return SaveOutcome::TargetMissing;
    std::uint32_t attributes = 0;
    const SystemError lookup = files.GetAttributes(destination, attributes);
    // Only a file known to be absent may be created: any other failure could hide one.
    if (lookup != 0 && lookup != kErrorFileNotFound && lookup != kErrorPathNotFound)
        RaiseIoError(lookup);
    if (lookup == 0) {
        if ((attributes & kAttributeDirectory) != 0)
            throw Error("Cannot create file " + ToUtf8(destination) + ": it is a folder");
        if (!overwrite)
            return SaveOutcome::DestinationExists;
        CheckReplaceable(files, destination, attributes);
    }

    PendingFile copy(files, destination);
    CopyInto(files, target, copy);
    Check(copy.PutInPlace());
    return SaveOutcome::Saved;
}
