#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenery/format/areas.h"

// A library file held whole in memory, with where each of its areas stands, so that an edit
// changes exactly the lines it means and every other byte stays as it was. Lines split as the
// renumbering splits them (LineReader). Areas are counted in file order: index 0 is the first
// section, the lowest priority; the last section is the top of FS9's list, the highest.
class LibraryDocument {
public:
    // Where a part of the text stands: `size` bytes from `offset`; absent parts have `present`
    // false.
    struct Range {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        bool present = false;
    };

    // One area's section and the values an edit or a view needs, as byte ranges into Text().
    struct Area {
        Range section; // its header line up to the next section's header, its line ends included
        Range number;  // the digits of the header's number: "012" in "[Area.012]"
        Range title;   // the values after "=", blanks trimmed, of Title=, Local=, Active=, Layer=
        Range local;
        Range active;
        Range layer;
    };

    // Takes the bytes of the file `name`; raises Error, in the words install uses
    // (DescribeNonLibrary), when they are no scenery library.
    LibraryDocument(std::string text, std::wstring_view name);

    // The text with every edit so far applied: what Save writes.
    const std::string& Text() const { return text_; }
    const LibraryFacts& Facts() const { return facts_; }
    const std::vector<Area>& Areas() const { return areas_; }
    std::size_t AreaCount() const { return areas_.size(); }
    // The text before the first area, such as [General].
    std::string_view Head() const;

    std::string_view Value(const Range& range) const;
    std::string_view Title(std::size_t area) const { return Value(areas_[area].title); }
    std::string_view Local(std::size_t area) const { return Value(areas_[area].local); }
    std::string_view Section(std::size_t area) const { return Value(areas_[area].section); }
    // Not "FALSE" in any case, as FS9 reads Active=.
    bool IsActive(std::size_t area) const;

    // Sets Active=TRUE or Active=FALSE, adding the line after the header when the area has none.
    void SetActive(std::size_t area, bool active);
    // Drops the area's section.
    void Remove(std::size_t area);
    // Moves the area so that it stands at index `to` afterwards, the others keeping their order.
    void Move(std::size_t area, std::size_t to);
    // Adds `section` (an area's lines, as Section() of another document gives them) as the last
    // area, the highest priority, with the number after the highest; returns its index.
    std::size_t Append(std::string_view section);

private:
    std::string text_;
    LibraryFacts facts_;
    std::vector<Area> areas_;
};
