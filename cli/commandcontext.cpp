#include "cli/commandcontext.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "scenery/files/library.h"
#include "scenery/switching/install.h"
#include "scenery/switching/replace.h"
#include "simfolder/locate.h"

namespace {

// The simulator folder as a full path, so that every message says where a file is, without
// trailing backslashes except for a drive root's own.
std::wstring SimulatorFolderOf(const Command& command, FileSystem& files) {
    std::wstring folder = command.folder ? *command.folder : LocateSimulatorFolder(files);
    if (folder.empty() || !IsDirectory(files, folder))
        throw Error(kWrongFolderText);
    folder = FullPath(files, folder);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

// A bare name is a file in the simulator folder; anything with a folder or drive is a path from
// the working directory. Full either way, so that the install can tell scenery.cfg by any name.
std::wstring ArgumentPath(FileSystem& files, const std::wstring& folder,
                          const std::wstring& argument) {
    return FullPath(files, HasFolderPart(argument) ? argument : JoinPath(folder, argument));
}

// The library a name or path stands for: the file itself, else the same with ".cbi" added, which
// is also the name a missing one is reported by.
std::wstring LibraryPath(FileSystem& files, const std::wstring& folder,
                         const std::wstring& argument) {
    const std::wstring path = ArgumentPath(files, folder, argument);
    if (IsFile(files, path) || MatchesLibraryMask(path))
        return path;
    // A missing "Asia" is reported as Asia.cbi, the library it stands for; "Asia.txt" as itself.
    const std::wstring withEnding = path + L".cbi";
    return IsFile(files, withEnding) || !HasFileEnding(path) ? withEnding : path;
}

// How a library is named in a result line: a path as given, a name as the folder spells it.
std::wstring Shown(FileSystem& files, const std::wstring& folder, const std::wstring& argument,
                   const std::wstring& path) {
    if (HasFolderPart(argument))
        return path;
    const std::wstring_view name = FileNameOfPath(path);
    for (const std::wstring& listed : ListLibraries(files, folder))
        if (SameTextIgnoringCase(listed, name))
            return listed;
    return std::wstring(name);
}

} // namespace

CommandContext::CommandContext(const Command& command, FileSystem& files, Console& console)
    : command(command), files(files), console(console), folder(SimulatorFolderOf(command, files)),
      simulator(folder), config(simulator.Config()) {}

std::wstring CommandContext::ReadableLibrary(const std::wstring& argument) {
    const std::wstring path = LibraryPath(files, folder, argument);
    CheckLibraryReadable(files, path);
    return path;
}

std::wstring CommandContext::ConfigOr(const std::optional<std::wstring>& argument) {
    if (argument)
        return ReadableLibrary(*argument);
    if (!IsFile(files, config))
        throw Error(kWrongFolderText);
    return config;
}

std::wstring CommandContext::Library(const std::wstring& argument) {
    return LibraryPath(files, folder, argument);
}

std::wstring CommandContext::Shown(const std::wstring& argument, const std::wstring& path) {
    return ::Shown(files, folder, argument, path);
}
