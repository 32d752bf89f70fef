#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scenery/format/areas.h"
#include "ui/editor/editorstate.h"

class FileSystem;
class LibraryDocument;

// "3 areas", "1 area".
std::wstring Counted(std::size_t count, const wchar_t* one, const wchar_t* many);

// Areas' identities as small numbers, with what is known of their folders, for one simulator
// folder: so that problems follow areas through every edit in constant time per area.
struct AreaFacts {
    explicit AreaFacts(const std::wstring& folder) : keys(folder) {}

    std::uint32_t Id(std::string_view local, std::string_view title);
    std::uint32_t IdOfKey(std::wstring key);
    // Takes check's findings on `document`, the file `name` of `folder` as it is in memory: only
    // the areas' folders are looked up on disk.
    void Check(FileSystem& files, const std::wstring& folder, const LibraryDocument& document,
               std::wstring_view name);

    AreaKeys keys;
    std::unordered_map<std::wstring, std::uint32_t> ids;
    std::vector<AreaProblemKind> folderProblem;
    std::vector<bool> noLibraryHolds; // areas of scenery.cfg that no library holds
};

// The simulator folder as the editor last read it: its files, its status line and what is known
// of its areas.
struct FolderView {
    std::wstring folder;
    std::vector<EditorFile> files;
    std::wstring status;
    std::shared_ptr<AreaFacts> facts;
};

// The folder's files and status, read whole before anything the window shows changes. With
// `facts` of the same folder, the areas keep their identities, so that a shown file stays shown
// as it is. Raises Error, saying so, when the folder does not exist.
FolderView ReadFolder(FileSystem& files, const std::wstring& folder,
                      std::shared_ptr<AreaFacts> facts = nullptr);

// The index of the file `name` in `view`, in any letter case.
std::optional<std::size_t> IndexOf(const FolderView& view, const std::wstring& name);
