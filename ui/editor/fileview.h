#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scenery/format/document.h"
#include "ui/editor/edithistory.h"
#include "ui/editor/editorstate.h"
#include "ui/editor/folderview.h"

// The shown file as the list shows it: its document with the edits, the list's order, the rows
// the filter passes, each area's problem, and the counts under the list.
struct FileView {
    FileView(EditorFile file, std::wstring path, FileContents contents,
             std::shared_ptr<AreaFacts> facts);

    EditorFile file;
    std::wstring path;
    LibraryStamp stamp;
    std::shared_ptr<AreaFacts> facts;
    LibraryDocument document;
    std::vector<std::uint32_t> ids; // per area of `document`, in file order
    EditHistory history;            // since the file was read

    std::vector<AreaProblemKind> problems; // per area of `document`
    std::vector<std::uint32_t> order;      // list position (0 the top) to area
    std::vector<std::uint32_t> positionOf; // area to list position
    std::vector<std::uint32_t> rows;       // row to list position, as filtered
    std::size_t active = 0;
    std::size_t problemCount = 0;

    bool Editable() const { return file.kind == EditorFileKind::Library; }
    EditedLibrary Library() { return {document, ids}; }

    // Works out the list order, the problems and the counts after an edit.
    void Arrange(const std::wstring& filter);
    // Narrows the rows to the areas whose title or folder holds `filter`, in any letter case.
    void Filter(const std::wstring& filter);

    std::size_t AreaOfRow(std::size_t row) const { return order[rows[row]]; }
    // The row that shows `area`, or no value when the filter hides it.
    std::optional<std::size_t> RowOfArea(std::size_t area) const;
    // The whole list, top first, as areas.
    std::vector<std::size_t> ListOrder() const { return {order.begin(), order.end()}; }
    AreaRow Row(std::size_t row) const;
};
