#pragma once

#include <string>
#include <string_view>
#include <vector>

class FileSystem;
class LibraryDocument;

// One broken area of a scenery library.
struct AreaProblem {
    enum class Kind {
        FolderMissing,      // its Local= folder does not exist
        NoScenerySubfolder, // its Local= folder has no "scenery" subfolder to load from
        SameFolder,         // an earlier area names the same folder
        NoLocal,            // it names no Local= folder at all
        // In a file FS9 loads by Layer= (LoadsByLayer), whose order they leave uncertain:
        NoLayer,       // it has no Layer= line
        LayerNoNumber, // its Layer= value is no number
        SameLayer,     // an earlier area has the same Layer= value
        SameHeader,    // an earlier area has the same [Area.N] header, which FS9 may merge
    };
    Kind kind;
    std::wstring area;      // the area's header as written, such as "[Area.012]"
    std::wstring title;     // its Title= value, empty when it has none
    bool inactive = false;  // it has Active=FALSE
    std::wstring folder;    // its Local= value as written
    std::wstring otherArea; // SameFolder, SameLayer, SameHeader: the header of the earlier area
    std::wstring layer;     // its Layer= value as written
};

struct CheckReport {
    int areas = 0;
    std::vector<AreaProblem> problems;
    std::vector<std::wstring> fileProblems; // why the file is no scenery library, if it is none
    std::vector<std::wstring> notes;        // worth knowing, not counted as problems
};

// FS9 is reported to load at most this many layers, and then to ignore their order.
inline constexpr int kMostActiveAreas = 331;

// Reads the library at `libraryPath` once, as the renumbering splits its lines (AreaReader), and
// finds its broken areas and why it is no scenery library, if it is none. Keys match in any case;
// a relative Local= folder is taken inside `simulatorFolder`, and two spellings of one folder
// count as the same, as Windows compares them (AreaKeys). Each folder is looked into once, and a
// parent folder is listed once where that is quicker than looking up its folders one by one. Notes
// a Layer= order other than the file's (LayerOrder). In a file FS9 loads by Layer= (scenery.cfg,
// scenery.old, NewScenery.cfg), areas without a Layer= number, with one another area has, or with
// another's [Area.N] header are problems too. Raises Error when the library cannot be read.
CheckReport CheckSceneryLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath);

// The same findings on the text of `document`, held in memory as the file `name` of
// `simulatorFolder` (scenery.cfg, Europe.cbi), edits included: only the areas' folders are looked
// up on disk.
CheckReport CheckSceneryDocument(FileSystem& files, const std::wstring& simulatorFolder,
                                 const LibraryDocument& document, std::wstring_view name);

// One line for a problem: `[Area.003] "Addon Airport" (inactive): Local=... does not exist`.
std::wstring DescribeProblem(const AreaProblem& problem);

// The closing line: "12 areas, 2 problems", the file's problems counted too.
std::wstring DescribeSummary(const CheckReport& report);
