#include "simfolder/locate.h"

#include <optional>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "scenery/files/simulatorfiles.h"
#include "simfolder/registry.h"

namespace {

constexpr std::wstring_view kSceneryMarker = L"SCENEDB";

[[noreturn]] void RaiseValueError(const char* format) {
    throw Error(std::string(format) + " for '" + ToUtf8(kExePathValueName) + "'");
}

enum class BadValue { Raise, NamesNoFolder };

// The folder the registry names, without one trailing backslash; none when it names none.
std::optional<std::wstring> RegisteredFolder(Registry& registry, BadValue bad = BadValue::Raise) {
    const RegistryString value = registry.ReadMachineString(std::wstring(kSimulatorKeyPath),
                                                            std::wstring(kExePathValueName));
    switch (value.status) {
    case RegistryString::Status::KeyMissing:
    case RegistryString::Status::ValueMissing:
        return std::nullopt;
    case RegistryString::Status::WrongType:
        if (bad == BadValue::NamesNoFolder)
            return std::nullopt;
        RaiseValueError("Invalid data type");
    case RegistryString::Status::Unreadable:
        if (bad == BadValue::NamesNoFolder)
            return std::nullopt;
        RaiseValueError("Failed to get data");
    case RegistryString::Status::Read:
        break;
    }
    if (value.text.empty())
        return std::nullopt;
    std::wstring folder = value.text;
    if (folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

// The working directory when it looks like the simulator's folder.
std::wstring SimulatorWorkingDirectory(FileSystem& files) {
    const std::wstring folder = WorkingDirectory(files);
    if (folder.empty())
        return {};
    // A drive root already ends in its backslash.
    const std::wstring marker =
        (folder.back() == L'\\' ? L"" : L"\\") + std::wstring(kSceneryMarker);
    return IsDirectory(files, folder + marker) ? folder : std::wstring();
}

} // namespace

std::wstring LocateSimulatorFolder(FileSystem& files, Registry& registry,
                                   const UsualFolders& usualFolders) {
    if (const std::optional<std::wstring> registered = RegisteredFolder(registry)) {
        // A folder the registry names but that is gone is not replaced by the usual ones.
        if (IsDirectory(files, *registered))
            return *registered;
    } else {
        for (const std::wstring* usual :
             {&usualFolders.programFiles, &usualFolders.programFilesX86})
            if (!usual->empty() && IsDirectory(files, *usual))
                return *usual;
    }
    return SimulatorWorkingDirectory(files);
}

std::wstring FindSimulatorFolder(FileSystem& files, Registry& registry,
                                 const UsualFolders& usualFolders) {
    std::optional<std::wstring> registered = RegisteredFolder(registry, BadValue::NamesNoFolder);
    // "D:" alone would name the working directory on drive D:.
    if (registered && registered->size() == 2 && registered->back() == L':')
        *registered += L'\\';
    const std::wstring candidates[] = {registered.value_or(std::wstring()),
                                       usualFolders.programFiles, usualFolders.programFilesX86,
                                       WorkingDirectory(files)};
    for (const std::wstring& candidate : candidates)
        if (!candidate.empty() && IsFile(files, SimulatorFiles(candidate).Config()))
            return candidate;
    return {};
}
