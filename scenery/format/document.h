#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scenery/format/areas.h"
#include "scenery/format/decoding.h"

// A change to a document's text: splices in the order of the text, each replacing `size` bytes at
// `offset` of the text before the change with its new text (Text). No two splices overlap or touch
// (those would be one), and none reaches past the end mark. Applying one gives the change that
// undoes it.
struct DocumentChange {
    struct Splice {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t textOffset = 0; // in `texts`
        std::uint32_t textSize = 0;
        bool operator==(const Splice&) const = default;
    };
    // Small, as a change to each of 200,000 areas has as many.
    std::vector<Splice> splices;
    std::string texts; // the splices' new texts, one after the other

    bool Empty() const { return splices.empty(); }
    std::string_view Text(const Splice& splice) const {
        return std::string_view(texts).substr(splice.textOffset, splice.textSize);
    }
    // Replaces `size` bytes at `offset`, after every splice so far; one that touches the last
    // joins it.
    void Add(std::size_t offset, std::size_t size, std::string_view text);
    bool operator==(const DocumentChange&) const = default;
};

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
        bool operator==(const Range&) const = default;
    };

    // One area's section and the values an edit or a view needs, as byte ranges into Text(). A
    // value is its bytes as they stand, a CR that the line rule drops included; of a key given
    // twice, the last counts, as the area reader takes it.
    struct Area {
        // Its header line up to the next section's header or the end mark, its line ends and
        // trailing blank lines included.
        Range section;
        Range number; // the digits of the header's number: "012" in "[Area.012]"
        Range title;  // the values after "=", blanks trimmed, of Title=, Local=, Active=, Layer=
        Range local;
        Range active;
        Range layer;
        bool operator==(const Area&) const = default;
    };

    // Takes the bytes of the file `name` as every reader takes them, a UTF-8 file as its ANSI text
    // (DecodeSceneryText); raises Error, in the words install uses (DescribeNonLibrary), when they
    // are no scenery library.
    LibraryDocument(std::string bytes, std::wstring_view name);
    // Takes a text read so already.
    LibraryDocument(SceneryText text, std::wstring_view name);

    // The room to reserve for a text of `size` bytes, so that edits grow it in place: a reader
    // that reserves it keeps the memory of a document near the size of its file.
    static std::size_t CapacityFor(std::size_t size) { return size + size / 64 + 4096; }

    // The ANSI text with every edit so far applied.
    const std::string& Text() const { return text_; }
    // The form of the file's bytes; the edits keep it.
    const TextForm& Form() const { return facts_.form; }
    // What Save writes: the text in the file's own form, a UTF-8 file's as UTF-8 again
    // (EncodeText).
    std::string FileBytes() const { return EncodeText(text_, facts_.form); }
    // The facts of the text as it was read. The edits keep size, contentSize, contentEnded,
    // lastLineEmpty, areas, activeAreas and highestNumber up to date; the others tell of the text
    // as it was read.
    const LibraryFacts& Facts() const { return facts_; }
    const std::vector<Area>& Areas() const { return areas_; }
    std::size_t AreaCount() const { return areas_.size(); }
    // The text before the first area, such as [General].
    std::string_view Head() const;

    std::string_view Value(const Range& range) const;
    std::string_view Title(std::size_t area) const { return Value(areas_[area].title); }
    std::string_view Local(std::size_t area) const { return Value(areas_[area].local); }
    std::string_view Section(std::size_t area) const { return Value(areas_[area].section); }
    // Its Layer= number as the area reader reads it (ParseLayer); none without one.
    std::optional<std::int64_t> Layer(std::size_t area) const;
    // Not "FALSE" in any case, as FS9 reads Active=.
    bool IsActive(std::size_t area) const;
    // The N of its "[Area.N]" header; 0 for a header of another shape.
    std::uint64_t Number(std::size_t area) const;
    // How the text's lines end, and how a changed or new line ends: LF in a text whose lines all
    // end in LF alone, else CR LF.
    std::string_view LineEnd() const { return lineEnd_; }

    // The edits change only the lines they are about; every other byte stays. A line they write
    // ends as LineEnd() says. An unended last line gets its line end when its section is moved or
    // another section comes after it. The end mark (Ctrl-Z) and what follows stay at the end.

    // A change to many areas is made in one pass over the text: the functions ending in -ing say
    // what it is, without making it, and Apply makes it.

    // Sets Active=TRUE or Active=FALSE, adding the line after the header when the area has none;
    // changes nothing when the area is so already.
    void SetActive(std::size_t area, bool active);
    DocumentChange Activating(std::span<const std::size_t> areas, bool active) const;
    // Drops the areas' sections.
    void Remove(std::size_t area);
    DocumentChange Removing(std::span<const std::size_t> areas) const;
    // Moves the area so that it stands at index `to` afterwards, the others keeping their order,
    // and the Layer= values as Rearranging keeps them.
    void Move(std::size_t area, std::size_t to);
    // Puts the areas in `order` (each index once, in the new file order), carrying the sections
    // of those `moving` marks; the others keep their order among themselves and stay in place.
    // Where the Layer= values agreed with the file order (InFileOrder), they still do afterwards:
    // each run of moved areas takes values between its new neighbours' where there is room, else
    // the areas from the first place that changed to the last take each other's values in turn;
    // no other Layer= line changes. A library whose values disagreed keeps them as they are.
    DocumentChange Rearranging(std::span<const std::size_t> order,
                               const std::vector<bool>& moving) const;
    // Makes `change`, all or nothing, and returns the change that undoes it. Raises
    // std::invalid_argument for splices out of order or past the end mark.
    DocumentChange Apply(const DocumentChange& change);
    // Sets Layer= to `layer`, adding the line after the header when the area has none.
    void SetLayer(std::size_t area, std::int64_t layer);
    // Adds `section` (an area's lines, as Section() of another document gives them) as the last
    // area, the highest priority, with the number after the highest in its header and in Layer=,
    // or in Layer= the number after the highest Layer= value where that is higher;
    // returns its index. Its trailing blank lines are left out, CRs the line rule drops too; a
    // blank line stands before it, as FS9 writes them, and after it where the file ended with one.
    // The text must be ANSI, as this one is.
    std::size_t Append(std::string_view section);

private:
    static constexpr std::size_t kNoArea = static_cast<std::size_t>(-1);

    // Finds the areas of the lines in [begin, end) and adds them to `areas`.
    void Scan(std::size_t begin, std::size_t end, std::vector<Area>& areas) const;
    // Where the end mark (Ctrl-Z) stands, or the text's end.
    std::size_t ContentEnd() const;
    // Replaces `size` bytes at `offset` with `text`. From area `firstMoved` on, every range that
    // starts at or after the replaced bytes moves with them; the section of area `grown` (or
    // kNoArea) holds the change and grows or shrinks by it.
    void Splice(std::size_t offset, std::size_t size, std::string_view text, std::size_t firstMoved,
                std::size_t grown);
    // Gives an unended last line its line end.
    void EndContent();
    // Sets the value `field` of `key` ("Active=") to `value`, adding the line after the header
    // when the area has none.
    void SetValue(std::size_t area, Range Area::*field, std::string_view key,
                  std::string_view value);
    // The splice that does so.
    struct ValueEdit {
        std::size_t offset, size;
        std::string text;
    };
    ValueEdit ValueSplice(std::size_t area, Range Area::*field, std::string_view key,
                          std::string_view value) const;
    // The Layer= values that keep the order of `order` (as in Rearranging) in agreement with the
    // file order, by area; none where a value stays.
    std::vector<std::optional<std::int64_t>> LayersFor(std::span<const std::size_t> order,
                                                       const std::vector<bool>& moving) const;
    // Makes the splices of `change` in the text, in place where its room allows.
    void SpliceText(const DocumentChange& change, std::size_t newSize);
    // Each area's place in the loading order (LoadingRank).
    std::vector<std::int64_t> Ranks() const;
    // The facts an edit may change; the highest number too when `numbers`.
    void UpdateFacts(bool numbers);
    bool LastLineEmpty() const;
    std::uint64_t HighestNumber() const;

    std::string text_;
    LibraryFacts facts_;
    std::vector<Area> areas_;
    std::string_view lineEnd_;
};
