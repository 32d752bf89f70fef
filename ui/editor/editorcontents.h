#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scenery/contents/copies.h"
#include "scenery/contents/scan.h"
#include "ui/editor/map/worldmap.h"

struct FileView;

// A line of the details pane: a heading ("Files: 3, 12,345 bytes") or an item under it.
struct ContentsLine {
    std::wstring label; // "AF2_EGLL.bgl", "EGLL"; for a heading, the heading
    std::wstring text;  // what it says of the item
    bool heading = false;
    // For an airport: the priority of the area whose copy FS9 shows, which a double-click selects.
    std::optional<std::size_t> area;
    bool operator==(const ContentsLine&) const = default;
};

// One copy of an airport, as the Airports dialog lists it.
struct AirportCopyRow {
    std::wstring ident;
    std::size_t priority = 0; // of its area, which choosing the row selects
    std::wstring title;
    std::wstring file;
    double latitude = 0;
    double longitude = 0;
    double elevation = 0;  // metres
    std::wstring builtFor; // fs9, fsx, p3d, msfs
    bool shown = false;    // the copy FS9 shows
    bool operator==(const AirportCopyRow&) const = default;
};

// What the areas of the shown file hold and which copy of each airport FS9 shows, for the list's
// Airports and Problem columns, the details pane, the Airports dialog and the map. The scenery
// folders' contents are kept by folder, as a scan delivers them, so that showing another file,
// turning an area on or off or moving it works the answers out again from memory, without
// reading a file.
class EditorContents {
public:
    // The folders (full paths) of `view`'s areas whose contents are neither known nor asked for
    // yet, the active areas first and each group top first, now counted as asked for.
    std::vector<std::wstring> Wanted(const std::wstring& simulatorFolder, const FileView& view);
    // What the scenery folder of the area folder `folder` (as Wanted gave it) holds.
    void Take(const std::wstring& folder, AreaContents contents);
    // A scan stopped before these folders: they are asked for again next time.
    void Unasked(const std::vector<std::wstring>& folders);
    // Forgets everything, so that the next Wanted asks for every folder again (F5).
    void Forget();
    // Folders known.
    std::size_t Known() const { return known_.size(); }

    // Works the answers out for `view` (none when null) when its areas, their order, their
    // switches or the known contents changed since the last time; true when it did.
    bool Update(const std::wstring& simulatorFolder, const FileView* view);

    // --- The answers, by list position (0 the top, priority 1).

    // The number of airports the area's files hold; no value while its folder is not read.
    std::optional<std::size_t> Airports(std::size_t position) const;
    // What the area's contents say is wrong, in words; empty when nothing is.
    std::wstring Problem(std::size_t position) const;
    // Whether the area's contents have a problem, as Problem words it.
    bool HasProblem(std::size_t position) const {
        return position < answers_.size() && !answers_[position].problems.empty();
    }
    // The details pane's lines for the area.
    std::vector<ContentsLine> Details(std::size_t position) const;
    // The copies of every airport whose ident holds `text` (in any letter case; every airport
    // when it is empty), or of every airport with more than one copy.
    std::vector<AirportCopyRow> Find(const std::wstring& text, bool conflictsOnly) const;
    // Every airport of the active areas at the copy FS9 shows, the areas given as priorities.
    std::vector<MapAirport> MapAirports() const;

private:
    struct Answer {
        std::optional<std::size_t> airports;
        std::vector<std::wstring> problems;
    };
    const AreaContents* ContentsOf(const std::wstring& key) const;
    // Lists `view`'s areas in loaded_, taking over the words (and, while `contentsHold`, the
    // contents) of the entries listed before; true when the list is the same as before.
    bool Relist(const std::wstring& simulatorFolder, const FileView* view, bool contentsHold);
    std::size_t PositionOf(std::size_t loadIndex) const { return loaded_.size() - 1 - loadIndex; }
    std::wstring AreaName(std::size_t loadIndex) const;

    std::unordered_map<std::wstring, std::shared_ptr<const AreaContents>> known_; // by folder key
    std::unordered_map<std::wstring, bool> asked_;                                // by folder key
    unsigned revision_ = 0; // counts the changes of known_
    unsigned answered_ = ~0u;
    // The view's arrangement and the simulator folder answered for: while they and the known
    // contents stay, nothing is worked out again, not even the comparison of every area.
    std::uint64_t answeredArrangement_ = 0;
    std::wstring answeredFolder_;

    // The answers, worked out for these areas in load order.
    std::vector<LoadedArea> loaded_;
    std::vector<std::shared_ptr<const AreaContents>> held_; // keeps loaded_'s contents alive
    std::vector<std::uint32_t> loadedIds_; // loaded_'s identities, as FileView::ids gives them
    std::vector<AirportCopies> airports_;
    std::vector<Answer> answers_; // by list position
};
