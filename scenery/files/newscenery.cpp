#include "scenery/files/newscenery.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/widetext.h"
#include "scenery/files/simulatorfiles.h"

namespace {

// The words the refusal and status share.
constexpr wchar_t kWhatFs9Does[] = L"FS9 is reported to put it in place at its next start";
constexpr wchar_t kStartOnce[] = L"Start FS9 once and close it";
constexpr wchar_t kRemoveIt[] = L"remove NewScenery.cfg to drop those Scenery Library changes";

} // namespace

bool NewSceneryWaits(FileSystem& files, const std::wstring& folder) {
    const SimulatorFiles simulator(folder);
    return IsFile(files, simulator.NewConfig()) && IsFile(files, simulator.Config());
}

void RefuseWhileNewSceneryWaits(FileSystem& files, const std::wstring& folder) {
    if (!NewSceneryWaits(files, folder))
        return;
    const std::wstring message =
        SimulatorFiles(folder).NewConfig() + L" stands beside scenery.cfg: " + kWhatFs9Does +
        L", which would undo this switch.\n" + kStartOnce + L", then switch;\nor " + kRemoveIt +
        L";\nor use --force to switch anyway";
    throw Error(ToUtf8(message));
}

std::wstring ExplainWaitingNewScenery() {
    return std::wstring(L"NewScenery.cfg stands beside scenery.cfg: ") + kWhatFs9Does +
           L", which would undo this switch.\n\n" + kStartOnce + L", then switch; or " + kRemoveIt +
           L".";
}

std::vector<std::wstring> DescribeWaitingNewScenery() {
    return {std::wstring(L"NewScenery.cfg: ") + kWhatFs9Does +
                L", which would replace scenery.cfg and undo any switch made before then.",
            std::wstring(L"  ") + kStartOnce + L"; or " + kRemoveIt + L".",
            L"  Until then install and restore refuse, unless --force."};
}
