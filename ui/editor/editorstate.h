#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scenery/files/librarystamp.h"
#include "scenery/switching/install.h"
#include "scenery/switching/save.h"
#include "ui/editor/editorcontents.h"
#include "ui/editor/map/worldmap.h"

class FileSystem;
struct AreaRow;

// The library editor's state and handlers, without a window: the window draws this state, asks
// it for the rows it shows, and passes the player's actions to the handlers. Every handler
// catches Error and shows it through EditorDesktop, so none raises; a refused or failed action
// changes nothing the window shows.

// A whole file, read in one go, with its stamp, which a later write checks to tell whether
// another program changed the file meanwhile.
struct FileContents {
    std::string bytes;
    LibraryStamp stamp;
};

// One file the history keeps, as the history lists it (newest first).
struct EditorHistoryEntry {
    std::wstring time; // when it was kept, as the player reads it
    // The file it was ("scenery.cfg (Europe.cbi)", "Europe.cbi") and how many areas no library
    // holds
    std::wstring what;
    std::size_t areas = 0; // how many areas it holds
    std::wstring path;     // the kept file
    // The library a restore puts it back as; empty for scenery.cfg's and scenery.old's entries,
    // which a restore puts back as scenery.cfg.
    std::wstring library = {};
    bool operator==(const EditorHistoryEntry&) const = default;
};

// The work the editor hands on, so that tests answer it from memory and the program wires the
// real functions. Each raises Error with a message that names its file.
struct EditorOperations {
    // The simulator folder when no folder is given: the first candidate that holds a scenery.cfg.
    std::function<std::wstring()> locateSimulatorFolder;
    // The bytes of the file at `path` and its stamp.
    std::function<FileContents(const std::wstring& path)> readFile;
    // The stamp of the file at `path` now; none when there is no file.
    std::function<std::optional<LibraryStamp>(const std::wstring& path)> stampFile;
    // Writes `bytes` as the library at `path` of `folder`, as the console program's edits write
    // one (WriteLibraryFile): only while the file has the stamp `expected` (is absent, for none),
    // keeping the file it replaces in the history. Returns the new stamp. Raises FileChangedError,
    // with nothing written, when the file changed.
    std::function<LibraryStamp(const std::wstring& folder, const std::wstring& path,
                               const std::string& bytes,
                               const std::optional<LibraryStamp>& expected)>
        writeLibrary;
    // Installs the library at `libraryPath` as `folder`\scenery.cfg, through install's checks;
    // refused while a NewScenery.cfg waits unless `evenWhileNewSceneryWaits`; `byFileOrder`
    // installs one whose Layer= values disagree with its order (LayerOrderError).
    std::function<InstallOutcome(const std::wstring& folder, const std::wstring& libraryPath,
                                 bool dropUnsavedAreas, bool evenWhileNewSceneryWaits,
                                 bool byFileOrder)>
        install;
    // Puts the library at `libraryPath` in Layer= order, as the command line's order, keeping the
    // old file in the history.
    std::function<void(const std::wstring& folder, const std::wstring& libraryPath)> orderLibrary;
    // Saves `folder`\scenery.cfg as the library `destination`, as the command line's save.
    std::function<SaveOutcome(const std::wstring& folder, const std::wstring& destination,
                              bool overwrite)>
        saveSceneryAsLibrary;
    // The history of `folder`, newest first.
    std::function<std::vector<EditorHistoryEntry>(const std::wstring& folder)> listHistory;
    // Puts history entry `entry` (0 for the newest) back as scenery.cfg, through install's checks,
    // as install takes its last two arguments.
    std::function<void(const std::wstring& folder, std::size_t entry, bool dropUnsavedAreas,
                       bool evenWhileNewSceneryWaits)>
        restoreHistory;
};

// The programs holding a file open, by their names (ProgramsHoldingFile).
using ProgramsHolding = std::function<std::vector<std::wstring>(const std::wstring& path)>;

// The operations on the file system `files`, all but locateSimulatorFolder, which the program
// sets.
// `now` gives the local time a new history entry is named by (HistoryTimeOf); without it the
// entries take the first times after the newest one. `holding` names the program that holds a
// file an operation could not change; without it, or when it names none, the message says
// "another program".
EditorOperations FileEditorOperations(FileSystem& files,
                                      std::function<std::uint64_t()> now = nullptr,
                                      ProgramsHolding holding = nullptr);

// The answers to "Save the changes to Europe.cbi?".
enum class UnsavedEditsAnswer { Save, DontSave, Cancel };

// What the guard stands before: an install of the shown library, or a restore from the history,
// which offers no library to add the areas to.
enum class GuardFor { Install, Restore };

// The answers when the shown library changed on disk while it has unsaved edits.
enum class ChangedOnDiskAnswer {
    ReadAgain, // read the file as it is now; the edits are lost
    SaveAs,    // save the edits as a new library
    Keep,      // keep the edits; Save writes them over the change
};

// The answers when install or restore finds areas in scenery.cfg that no library holds.
enum class GuardAnswer {
    AddToLibrary,     // add them to the library being installed, save it, then install
    SaveAsNewLibrary, // save scenery.cfg as a new library, then install
    InstallAnyway,    // install or restore all the same; the history keeps them
    Cancel,
};

// The answers when the library to install has Layer= values out of its file order.
enum class LayerOrderAnswer {
    PutInLayerOrder,    // put the file in Layer= order, then install: FS9's order stays
    InstallInFileOrder, // install in file order, as the switch window does
    Cancel,
};

// An area the add picker offers.
struct PickerArea {
    std::wstring title;
    std::wstring folder;
    bool noLibraryHolds = false; // listed first, as only scenery.cfg holds it
    bool operator==(const PickerArea&) const = default;
};

// The areas of one source that the library lacks, or why they cannot be listed.
struct PickerList {
    std::vector<PickerArea> areas;
    std::wstring error;
};

// What the add picker shows: the sources to take areas from, and for each the areas the library
// lacks. `list` never raises.
struct AreaPickerRequest {
    std::wstring library;              // the library the areas go to
    std::vector<std::wstring> sources; // scenery.cfg first, then the other libraries
    std::function<PickerList(std::size_t source)> list;
};

// The picker's answer: the source, and the areas of its list to add, as indices into it.
struct AreaPickerChoice {
    std::size_t source = 0;
    std::vector<std::size_t> areas;
};

// What the editor asks of the person in front of it. The program uses dialogs; tests answer.
class EditorDesktop {
public:
    virtual ~EditorDesktop() = default;
    // The folder dialog opened at `start`: the chosen folder, or no value after Cancel.
    virtual std::optional<std::wstring> SelectDirectory(const std::wstring& start) = 0;
    // An error box with `text` and OK.
    virtual void ShowError(const std::wstring& text) = 0;
    // `question` ("Save the changes to Europe.cbi?") with Save, Don't Save and Cancel.
    virtual UnsavedEditsAnswer AskUnsavedEdits(const std::wstring& question) = 0;
    // `text` with OK and Cancel: true for OK.
    virtual bool Confirm(const std::wstring& text) = 0;
    // `question` (the shown library changed on disk) with Read it again, Save As and Keep my
    // changes.
    virtual ChangedOnDiskAnswer AskChangedOnDisk(const std::wstring& question) = 0;
    // `text` (what a waiting NewScenery.cfg would do) with Switch anyway and Cancel: true to
    // switch.
    virtual bool AskSwitchAnyway(const std::wstring& text) = 0;
    // `text` and the areas FS9 may leave out, one line each, with Install anyway and Cancel: true
    // to install.
    virtual bool AskTooManyActive(const std::wstring& text,
                                  const std::vector<std::wstring>& areas) = 0;
    // `text` and the areas no library holds, one line each, with the four answers (three for a
    // restore, which offers no library to add them to).
    virtual GuardAnswer AskGuard(const std::wstring& text, const std::vector<std::wstring>& areas,
                                 GuardFor what) = 0;
    // `text` (the library's Layer= values disagree with its order) with the three answers.
    virtual LayerOrderAnswer AskLayerOrder(const std::wstring& text) = 0;
    // The name of a new library, offering `suggestion`; no value after Cancel.
    virtual std::optional<std::wstring> AskLibraryName(const std::wstring& suggestion) = 0;
    // `question` (a library of that name exists; replace it?) with Yes and No.
    virtual bool AskReplace(const std::wstring& question) = 0;
    // One of `libraries` to add areas to, as an index; no value after Cancel.
    virtual std::optional<std::size_t> PickLibrary(const std::vector<std::wstring>& libraries) = 0;
    // The add picker; no value after Cancel.
    virtual std::optional<AreaPickerChoice> PickAreas(const AreaPickerRequest& request) = 0;
    // The history, with Restore: the entry to restore (0 for the first), or no value for Close.
    virtual std::optional<std::size_t>
    PickHistoryEntry(const std::vector<EditorHistoryEntry>& entries) = 0;
};

// The files the editor lists, in this order.
enum class EditorFileKind { SceneryCfg, Library, SceneryOld, NewSceneryCfg };

struct EditorFile {
    EditorFileKind kind = EditorFileKind::Library;
    std::wstring name;      // the file name: "scenery.cfg", "Europe.cbi"
    bool installed = false; // the library that scenery.cfg is
    bool gone = false;      // shown with unsaved edits, but deleted or renamed outside
    // As the list shows it: "Europe.cbi (installed)", "scenery.cfg (live)".
    std::wstring Label() const;
    bool operator==(const EditorFile&) const = default;
};

// Why an area stands out: check's findings, and for scenery.cfg an area no library holds.
enum class AreaProblemKind : std::uint8_t {
    None,
    FolderMissing,
    NoScenerySubfolder,
    NamedTwice,
    NoLocal,
    NoLibraryHolds,
    // In the files FS9 loads by Layer=, what leaves its order uncertain (check's findings):
    NoLayer,
    LayerNoNumber,
    SameLayer,
};

// The words the Problem column shows for `kind`; empty for None.
std::wstring ProblemText(AreaProblemKind kind);

// One row of the area list.
struct AreaRow {
    bool active = true;
    std::size_t priority = 0; // 1 for the top of the list, the highest priority
    std::wstring title;
    std::wstring folder; // the Local= value
    AreaProblemKind problem = AreaProblemKind::None;
    bool operator==(const AreaRow&) const = default;
};

// The counts under the list.
struct EditorFooter {
    std::size_t areas = 0;    // in the file
    std::size_t shown = 0;    // passing the filter
    std::size_t active = 0;   // in the file
    std::size_t problems = 0; // areas with a problem
    // "120 areas, 98 active of FS9's 331, 2 problems"; "12 of 120 areas shown, ..." when filtered.
    std::wstring Text() const;
    bool operator==(const EditorFooter&) const = default;
};

class EditorSession;

// A facade over the editor's jobs, one file each: the folder and its status (folderview), the
// shown file (fileview), the edit history (edithistory), reordering (reorder), transfers between
// files (transfers), installing (installflow) and the history dialog (historyflow).
class EditorState {
public:
    // `files` is where the folder is listed and checked; the operations do the rest.
    // `beforeQuestion`, when given, runs before each question to `desktop`: the window shows the
    // state behind the dialog.
    EditorState(EditorDesktop& desktop, EditorOperations operations, FileSystem& files,
                std::function<void()> beforeQuestion = nullptr);
    ~EditorState();
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // --- Handlers. Rows are indices into the list as it shows now (filtered).

    // At start: opens `folderArgument`, or the found folder when it is empty, with scenery.cfg
    // selected.
    void Open(const std::wstring& folderArgument);
    // Browse: the folder dialog, then the chosen folder; asks about unsaved edits first.
    void Browse();
    // A folder typed into the field; asks about unsaved edits first.
    void ChangeFolder(const std::wstring& folder);
    // Shows the folder, the status and the shown file as they are on disk now (F5, and after
    // another program changed the folder). The shown file's unsaved edits stay: when the file
    // changed on disk, the player is asked at once; when it is gone, it stays shown for Save to
    // write it back.
    void Refresh();
    // Shows the file `index` of Files(); asks about unsaved edits first.
    void SelectFile(std::size_t index);
    // Narrows the list to the areas whose title or folder holds `text`, in any letter case.
    void SetFilter(const std::wstring& text);

    // On a library. Each is one step for Undo; on another file they do nothing.
    // Turns the rows' areas off when all are on, else on.
    void ToggleActive(const std::vector<std::size_t>& rows);
    // Move the rows' areas one row up (higher priority) or down, or so that they stand just above
    // `beforeRow` (RowCount() for the bottom), keeping their order. Each returns the rows where
    // the moved areas stand afterwards, for the window to select.
    std::vector<std::size_t> MoveUp(const std::vector<std::size_t>& rows);
    std::vector<std::size_t> MoveDown(const std::vector<std::size_t>& rows);
    std::vector<std::size_t> MoveTo(const std::vector<std::size_t>& rows, std::size_t beforeRow);
    void Remove(const std::vector<std::size_t>& rows);
    // The add picker: areas of scenery.cfg or another library that this library lacks, added at
    // the top.
    void AddAreas();
    // Takes back the last step, and makes again the last one taken back; saving keeps both. Each
    // returns the rows where the areas of the `selected` rows stand afterwards, for the window to
    // select, so that rows moved and taken back stay selected.
    std::vector<std::size_t> Undo(const std::vector<std::size_t>& selected = {});
    std::vector<std::size_t> Redo(const std::vector<std::size_t>& selected = {});
    // Writes the edits through the library document (Ctrl+S). When the file changed on disk since
    // it was read, asks what to do; when it is gone, says so and writes it back; when it is
    // read-only, offers Save As. True when nothing is left unsaved.
    bool Save();

    // Save As (Ctrl+Shift+S): a library with its edits as a new library, which is then shown (the
    // old one stays as it is on disk); on scenery.cfg, scenery.old and NewScenery.cfg the rows'
    // areas (all when none) as a new library.
    void SaveAs(const std::vector<std::size_t>& rows);
    // On scenery.cfg, scenery.old and NewScenery.cfg: the rows' areas (all when none) added to a
    // library the player picks (which is then shown, unsaved).
    void AddToLibrary(const std::vector<std::size_t>& rows);

    // Installs the selected library, through install's checks and the guard's question; asks
    // about unsaved edits first.
    void Install();
    // The history, with Restore.
    void ShowHistory();
    // Closing the window: asks about unsaved edits; true when the window may close.
    bool CloseQuery();

    // --- What the window shows.

    // The simulator folder, empty when none was found.
    const std::wstring& Folder() const;
    const std::vector<EditorFile>& Files() const;
    // Counts the changes of Files(), so that the window knows when to refill its list.
    unsigned FilesRevision() const;
    std::optional<std::size_t> SelectedFile() const;
    // The status line: which library scenery.cfg is, or how many of its areas no library holds;
    // and a waiting NewScenery.cfg.
    const std::wstring& Status() const;
    // What the last action did ("Saved Europe.cbi"), empty when there is nothing to say.
    const std::wstring& Notice() const;
    // The selected file is a library, so the edits apply; else it is a read-only view.
    bool Editable() const;
    bool Modified() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool CanInstall() const;

    // The area list, for a list view that asks for its visible rows: each row in constant time.
    std::size_t RowCount() const;
    AreaRow Row(std::size_t row) const;
    const std::wstring& Filter() const;
    EditorFooter Footer() const;
    // The row that shows the area of priority `priority`, or no value when the filter hides it.
    std::optional<std::size_t> RowOfPriority(std::size_t priority) const;

    // --- What the shown file's areas hold (EditorContents), from a scan the window runs.

    // The area folders to read for the shown file, now counted as asked for.
    std::vector<std::wstring> ContentsWanted();
    void TakeContents(const std::wstring& folder, AreaContents contents);
    // A stopped scan did not read these: the next ContentsWanted asks for them again.
    void ContentsUnasked(const std::vector<std::wstring>& folders);
    void ForgetContents();
    // Works the answers out again after an edit or new contents; true when they changed.
    bool UpdateContents();
    std::optional<std::size_t> RowAirports(std::size_t row) const;
    // The Problem column: check's problem, and what the area's contents say.
    std::wstring RowProblemText(std::size_t row) const;
    std::vector<ContentsLine> RowDetails(std::size_t row) const;
    std::vector<AirportCopyRow> FindAirports(const std::wstring& text, bool conflictsOnly) const;
    std::vector<MapAirport> MapAirports() const;

private:
    std::unique_ptr<EditorSession> session_;
    std::unique_ptr<EditorContents> contents_;
};
