// The system's side of the search: its registry and its Program Files folders.
#include "simfolder/locate.h"

#include "base/knownpaths.h"
#include "simfolder/registry.h"

namespace {

constexpr std::wstring_view kProgramFilesFolder = L"c:\\Program Files";
static_assert(kDefaultSimulatorFolder.starts_with(kProgramFilesFolder));

} // namespace

UsualFolders SystemUsualFolders() {
    UsualFolders folders{std::wstring(kDefaultSimulatorFolder), {}};
    const std::wstring programFilesX86 = ProgramFilesX86Folder();
    if (!programFilesX86.empty())
        folders.programFilesX86 =
            programFilesX86 +
            std::wstring(kDefaultSimulatorFolder.substr(kProgramFilesFolder.size()));
    return folders;
}

std::wstring LocateSimulatorFolder(FileSystem& files) {
    return LocateSimulatorFolder(files, SystemRegistry(), SystemUsualFolders());
}

std::wstring FindSimulatorFolder(FileSystem& files) {
    return FindSimulatorFolder(files, SystemRegistry(), SystemUsualFolders());
}
