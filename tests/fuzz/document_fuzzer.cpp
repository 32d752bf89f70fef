// Checks the library document on arbitrary input: it finds the areas the renumbering numbers,
// with the values the area reader reads; it writes back what it read; its edits undo each other
// byte for byte, but for the Layer= values a move keeps in order; a change to many areas made and
// then undone gives back the same bytes, and made again the same bytes as the first time; and
// after every edit its ranges are those a fresh read finds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "fuzz/renumber_model.h"
#include "scenery/format/areas.h"
#include "scenery/format/decoding.h"
#include "scenery/format/document.h"
#include "support/memorystreams.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "document_fuzzer: %s\n", what);
        std::abort();
    }
}

std::string WithoutCr(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (c != '\r')
            kept += c;
    return kept;
}

// Text without its Layer= lines: a move rewrites, or adds, the Layer= lines it must to keep them
// in file order, and only those.
std::string WithoutLayers(std::string_view text) {
    std::string kept;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
        const std::string_view line = text.substr(begin, end - begin);
        // As the line rule reads it, without its CRs.
        const std::string read = WithoutCr(line);
        std::size_t key = read.find_first_not_of(" \t");
        bool layer = key != std::string::npos && read.size() - key >= 5;
        for (std::size_t i = 0; layer && i < 5; ++i)
            layer = (read[key + i] | 0x20) == "layer"[i];
        if (!layer)
            kept += line;
        begin = end;
    }
    return kept;
}

bool SameAsRead(const LibraryDocument& document) {
    // Its text is ANSI already, whatever form the file had: read as such, not surveyed again.
    const LibraryDocument reread(SceneryText{document.Text(), {}}, L"x.cbi");
    const LibraryFacts& kept = document.Facts();
    const LibraryFacts& fresh = reread.Facts();
    return document.Areas() == reread.Areas() && kept.size == fresh.size &&
           kept.contentSize == fresh.contentSize && kept.contentEnded == fresh.contentEnded &&
           kept.lastLineEmpty == fresh.lastLineEmpty && kept.areas == fresh.areas &&
           kept.activeAreas == fresh.activeAreas && kept.highestNumber == fresh.highestNumber;
}

// The areas are those the renumbering numbers: each header stands in the line that the
// renumbering makes "[Area.N]", N counting the document's areas, and there are no others.
void CheckAgainstRenumbering(const LibraryDocument& document, std::string_view input) {
    const std::string renumbered = RenumberModel(input);
    std::vector<std::size_t> headerLines; // of the renumbered text, from 0
    std::size_t line = 0;
    for (std::size_t at = 0; at < renumbered.size(); ++line) {
        if (renumbered.compare(at, 6, "[Area.") == 0)
            headerLines.push_back(line);
        at = renumbered.find('\n', at) + 1;
    }
    Check(headerLines.size() == document.AreaCount(), "area count differs from the renumbering");
    for (std::size_t i = 0; i < document.AreaCount(); ++i) {
        const std::size_t offset = document.Areas()[i].section.offset;
        const auto lines = std::size_t(std::count(input.begin(), input.begin() + offset, '\n'));
        Check(lines == headerLines[i], "an area's header is not where the renumbering has it");
    }
    // And the values are those the area reader reads.
    StringSource source(input);
    AreaReader reader(source);
    SceneryArea area;
    for (std::size_t i = 0; reader.Next(area); ++i) {
        Check(WithoutCr(document.Title(i)) == area.title, "a title differs from the reader's");
        Check(WithoutCr(document.Local(i)) == area.local, "a folder differs from the reader's");
        Check(document.IsActive(i) == area.active, "Active= differs from the reader's");
    }
}

// Makes `change` on a copy of `original`, undoes it and makes it again.
void CheckChange(const LibraryDocument& original, const DocumentChange& change) {
    LibraryDocument document = original;
    const DocumentChange inverse = document.Apply(change);
    // A removal can leave a text the readers refuse, such as one whose only line ends are CRs.
    bool readable = true;
    try {
        LibraryDocument(SceneryText{document.Text(), {}}, L"x.cbi");
    } catch (const Error&) {
        readable = false;
    }
    Check(!readable || SameAsRead(document),
          "a change left ranges that a fresh read does not find");
    const std::string changed = document.Text();
    const DocumentChange again = document.Apply(inverse);
    Check(document.Text() == original.Text(), "undoing a change did not give back the bytes");
    Check(document.Areas() == original.Areas(), "undoing a change did not give back the areas");
    Check(SameAsRead(document), "undoing a change left ranges that a fresh read does not find");
    Check(again == change, "undoing a change did not give back the change");
    document.Apply(again);
    Check(document.Text() == changed, "making a change again gave other bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the areas the edits take.
    const unsigned pick = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::optional<LibraryDocument> loaded;
    try {
        loaded.emplace(bytes, L"x.cbi");
    } catch (const Error&) {
        return 0; // no library, which the area reader's tests cover
    }
    const LibraryDocument& original = *loaded;
    // The document holds the text every reader reads, and writes the file's own bytes.
    const std::string input = DecodeSceneryText(bytes).text;
    Check(original.Text() == input, "loading changed the text");
    Check(original.FileBytes() == bytes, "loading and writing changed the bytes");
    CheckAgainstRenumbering(original, input);

    const std::size_t count = original.AreaCount();
    const std::size_t area = pick % count;
    const std::size_t other = (pick / 16) % count;

    // Disable then enable (or the other way round) an area whose Active= reads TRUE or FALSE.
    const std::string_view active = original.Value(original.Areas()[area].active);
    if (active == "TRUE" || active == "FALSE") {
        LibraryDocument toggled = original;
        const bool on = original.IsActive(area);
        toggled.SetActive(area, !on);
        Check(toggled.IsActive(area) == !on, "SetActive did not set it");
        Check(SameAsRead(toggled), "SetActive left ranges that a fresh read does not find");
        toggled.SetActive(area, on);
        Check(toggled.Text() == input, "switching an area off and on changed the text");
    }

    // A move there and back, where the content ends in a line end and no other text stands
    // between sections, which neither move carries.
    bool contiguous = original.Facts().contentEnded;
    for (std::size_t i = 0; i + 1 < count; ++i)
        contiguous =
            contiguous && original.Areas()[i].section.offset + original.Areas()[i].section.size ==
                              original.Areas()[i + 1].section.offset;
    LibraryDocument moved = original;
    moved.Move(area, other);
    Check(SameAsRead(moved), "Move left ranges that a fresh read does not find");
    Check(WithoutLayers(moved.Section(other)) == WithoutLayers(original.Section(area)) ||
              !contiguous,
          "the moved area's section changed");
    moved.Move(other, area);
    Check(WithoutLayers(moved.Text()) == WithoutLayers(input) || !contiguous,
          "a move there and back changed the text");

    // Changes to the areas the bits of the pick choose, as the editor makes them.
    std::vector<std::size_t> chosen;
    std::vector<bool> moving(count);
    for (std::size_t i = 0; i < count; ++i)
        if ((pick >> (i % 8)) & 1) {
            chosen.push_back(i);
            moving[i] = true;
        }
    CheckChange(original, original.Activating(chosen, false));
    CheckChange(original, original.Activating(chosen, true));
    if (chosen.size() < count) // a library keeps an area
        CheckChange(original, original.Removing(chosen));
    // The chosen areas as a block below the area `other`, or at the end when it is one of them,
    // keeping their order.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == other && !moving[other])
            order.insert(order.end(), chosen.begin(), chosen.end());
        if (!moving[i])
            order.push_back(i);
    }
    if (moving[other])
        order.insert(order.end(), chosen.begin(), chosen.end());
    CheckChange(original, original.Rearranging(order, moving));

    // Every edit in turn keeps the ranges a fresh read finds.
    LibraryDocument edited = original;
    edited.SetActive(area, !edited.IsActive(area));
    Check(SameAsRead(edited), "SetActive left ranges that a fresh read does not find");
    edited.Append(original.Section(other));
    Check(SameAsRead(edited), "Append left ranges that a fresh read does not find");
    Check(edited.AreaCount() == count + 1, "Append added no area");
    Check(edited.Number(count) == original.Facts().highestNumber + 1,
          "Append did not take the number after the highest");
    edited.Remove(area);
    Check(SameAsRead(edited), "Remove left ranges that a fresh read does not find");
    Check(edited.Text().ends_with(input.substr(original.Facts().contentSize)),
          "the end mark and what follows did not stay at the end");
    return 0;
}
