#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/editor/edithistory.h"
#include "ui/editor/editorstate.h"

class EditorSession;
struct FileView;

// The add picker on the shown library: areas of scenery.cfg or another library that it lacks,
// added at the top.
void AddAreas(EditorSession& session);
// Save As: the shown library with its edits as a new library (SaveLibraryAs), or on a file that
// is no library the areas of `rows` (all when none) as a new library.
void SaveAs(EditorSession& session, const std::vector<std::size_t>& rows);
// The shown library with its edits as a new library, which is then shown; the old one stays as
// it is on disk. True once saved.
bool SaveLibraryAs(EditorSession& session);
// On a file that is no library: the areas of `rows` (all when none) added to a library the player
// picks, which is then shown, unsaved.
void AddToLibrary(EditorSession& session, const std::vector<std::size_t>& rows);

// The areas of `source` whose identity `library` lacks, of `areas`.
std::vector<std::size_t> Lacking(const FileView& source, const FileView& library,
                                 const std::vector<std::size_t>& areas);
// The step that adds the sections of `areas` of `source` to `library`, keeping their list order
// at its top.
std::vector<Edit> Appends(const FileView& source, const std::vector<std::size_t>& areas,
                          const FileView& library);
// A new library's place, as the player named it.
struct NewLibrary {
    std::wstring path;
    // The stamp of the library there now, which the player agreed to replace; none when there is
    // none.
    std::optional<LibraryStamp> replacing;
};
// Asks for a new library's name, and whether to replace a library of that name; no value when the
// player gives up.
std::optional<NewLibrary> AskNewLibrary(EditorSession& session, const std::wstring& suggestion);
