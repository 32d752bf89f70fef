#include "ui/editor/folderview.h"

#include <algorithm>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/installed.h"
#include "scenery/files/library.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/files/unsaved.h"
#include "scenery/reporting/check.h"

std::wstring Counted(std::size_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

std::wstring EditorFile::Label() const {
    switch (kind) {
    case EditorFileKind::SceneryCfg:
        return name + L" (live)";
    case EditorFileKind::SceneryOld:
        return name + L" (backup)";
    case EditorFileKind::NewSceneryCfg:
        return name + L" (waiting)";
    case EditorFileKind::Library:
        break;
    }
    if (gone)
        return name + L" (not on disk)";
    return installed ? name + L" (installed)" : name;
}

std::uint32_t AreaFacts::Id(std::string_view local, std::string_view title) {
    return IdOfKey(keys.Of(FromAnsi(local), FromAnsi(title)));
}

std::uint32_t AreaFacts::IdOfKey(std::wstring key) {
    const auto [found, added] = ids.try_emplace(std::move(key), std::uint32_t(ids.size()));
    if (added) {
        folderProblem.push_back(AreaProblemKind::None);
        noLibraryHolds.push_back(false);
    }
    return found->second;
}

void AreaFacts::Check(FileSystem& files, const std::wstring& folder,
                      const LibraryDocument& document, std::wstring_view name) {
    const CheckReport report = CheckSceneryDocument(files, folder, document, name);
    for (const AreaProblem& problem : report.problems) {
        AreaProblemKind kind = AreaProblemKind::None;
        switch (problem.kind) {
        case AreaProblem::Kind::FolderMissing:
            kind = AreaProblemKind::FolderMissing;
            break;
        case AreaProblem::Kind::NoScenerySubfolder:
            kind = AreaProblemKind::NoScenerySubfolder;
            break;
        case AreaProblem::Kind::NoLocal:
            kind = AreaProblemKind::NoLocal;
            break;
        case AreaProblem::Kind::SameFolder:
        case AreaProblem::Kind::NoLayer:
        case AreaProblem::Kind::LayerNoNumber:
        case AreaProblem::Kind::SameLayer:
        case AreaProblem::Kind::SameHeader:
            continue; // a matter of the whole file, worked out as it is edited
        }
        folderProblem[IdOfKey(keys.Of(problem.folder, problem.title))] = kind;
    }
}

FolderView ReadFolder(FileSystem& files, const std::wstring& folder,
                      std::shared_ptr<AreaFacts> facts) {
    FolderView view;
    view.folder = folder;
    view.facts = facts ? facts : std::make_shared<AreaFacts>(folder);
    if (folder.empty()) {
        view.status = L"No simulator folder: choose FS9's folder with Browse";
        return view;
    }
    std::uint32_t attributes = 0;
    const SystemError lookup = files.GetAttributes(folder, attributes);
    if (lookup == kErrorFileNotFound || lookup == kErrorPathNotFound)
        throw Error(ToUtf8(L"The folder " + folder + L" does not exist"));
    if (lookup == 0 && !(attributes & kAttributeDirectory))
        throw Error(ToUtf8(folder + L" is a file, not a folder"));
    std::vector<std::wstring> libraries;
    NamingFile("Cannot list the folder " + ToUtf8(folder),
               [&] { libraries = ListLibraries(files, folder); });
    const SimulatorFiles names(folder);
    const std::wstring config = names.Config();
    const bool hasConfig = IsFile(files, config);
    if (hasConfig)
        view.files.push_back({EditorFileKind::SceneryCfg, std::wstring(kConfigName), false});
    std::optional<std::wstring> installed;
    for (const std::wstring& name : libraries) {
        const bool isInstalled =
            hasConfig && !installed && IsInstalledLibrary(files, config, names.File(name));
        if (isInstalled)
            installed = name;
        view.files.push_back({EditorFileKind::Library, name, isInstalled});
    }
    if (IsFile(files, names.Backup()))
        view.files.push_back({EditorFileKind::SceneryOld, std::wstring(kBackupName), false});
    const bool waiting = IsFile(files, names.NewConfig());
    if (waiting)
        view.files.push_back({EditorFileKind::NewSceneryCfg, std::wstring(kNewConfigName), false});

    // Only after everything is read: the facts may be the shown ones.
    const auto clearNoLibraryHolds = [&] {
        std::fill(view.facts->noLibraryHolds.begin(), view.facts->noLibraryHolds.end(), false);
    };
    if (!hasConfig) {
        clearNoLibraryHolds();
        view.status = folder + L" holds no scenery.cfg: Wrong FS Folder";
    } else if (installed) {
        clearNoLibraryHolds();
        view.status = L"scenery.cfg is " + *installed;
    } else {
        std::vector<KeyedArea> unsaved;
        NamingFile("Cannot check which areas of " + ToUtf8(config) + " the libraries hold",
                   [&] { unsaved = FindUnsavedAreas(files, folder, {}); });
        std::vector<std::uint32_t> ids;
        for (const KeyedArea& area : unsaved)
            ids.push_back(view.facts->IdOfKey(area.key));
        clearNoLibraryHolds();
        for (const std::uint32_t id : ids)
            view.facts->noLibraryHolds[id] = true;
        view.status = unsaved.empty()
                          ? L"scenery.cfg is no library, but every area it holds is in one"
                          : L"scenery.cfg is no library: " +
                                Counted(unsaved.size(), L"area", L"areas") +
                                L" in it no library holds";
    }
    if (waiting)
        view.status += L". NewScenery.cfg waits: FS9 is reported to put it in place at its "
                       L"next start";
    return view;
}

std::optional<std::size_t> IndexOf(const FolderView& view, const std::wstring& name) {
    for (std::size_t index = 0; index < view.files.size(); ++index)
        if (SameTextIgnoringCase(view.files[index].name, name))
            return index;
    return std::nullopt;
}
