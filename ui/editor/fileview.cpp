/*
 * Builds the editor's view of one file. The constructor reads the document and gives each area an
 * id in the shared AreaFacts. Arrange then works out the list order, its inverse in positionOf,
 * each area's problem and the counts, and ends by calling Filter, which keeps the list positions
 * whose title or folder match. Row and RowOfArea translate between rows, list positions and areas,
 * so they need Arrange to have run first. ProblemText and EditorFooter::Text give the words the
 * list and footer show.
 */
#include "ui/editor/fileview.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "base/text.h"
#include "base/widetext.h"
#include "scenery/format/layers.h"
#include "scenery/reporting/check.h"

namespace {

bool IsAscii(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

// Whether `text` holds `folded` (ASCII letters small), ASCII letters in any case.
template <typename Char>
bool HoldsFolded(std::basic_string_view<Char> text, std::wstring_view folded) {
    if (folded.size() > text.size())
        return false;
    const auto fold = [](Char c) {
        // Only A to Z are folded; every other character must match exactly.
        return c >= 'A' && c <= 'Z' ? wchar_t(c - 'A' + 'a') : wchar_t(c);
    };
    const auto found = std::search(text.begin(), text.end(), folded.begin(), folded.end(),
                                   [&](Char c, wchar_t f) { return fold(c) == f; });
    // An empty needle on an empty text makes std::search return end, so the emptiness test is
    // needed to make an empty filter match an empty title.
    return found != text.end() || folded.empty();
}

} // namespace

std::wstring ProblemText(AreaProblemKind kind) {
    switch (kind) {
    case AreaProblemKind::None:
        break;
    case AreaProblemKind::FolderMissing:
        return L"folder missing";
    case AreaProblemKind::NoScenerySubfolder:
        return L"no scenery subfolder";
    case AreaProblemKind::NamedTwice:
        return L"folder named twice";
    case AreaProblemKind::NoLocal:
        return L"no Local= folder";
    case AreaProblemKind::NoLibraryHolds:
        return L"no library holds it";
    case AreaProblemKind::NoLayer:
        return L"no Layer= line";
    case AreaProblemKind::LayerNoNumber:
        return L"Layer= is no number";
    case AreaProblemKind::SameLayer:
        return L"Layer= of another area too";
    }
    return {};
}

std::wstring EditorFooter::Text() const {
    // The count stands alone when nothing is hidden; otherwise it is prefixed with the shown count
    // and followed by "shown".
    std::wstring text = shown == areas ? Counted(areas, L"area", L"areas")
                                       : std::to_wstring(shown) + L" of " +
                                             Counted(areas, L"area", L"areas") + L" shown";
    text +=
        L", " + std::to_wstring(active) + L" active of FS9's " + std::to_wstring(kMostActiveAreas);
    return text + L", " + Counted(problems, L"problem", L"problems");
}

namespace {

std::vector<std::uint32_t> IdsOf(const LibraryDocument& document, AreaFacts& facts) {
    std::vector<std::uint32_t> ids;
    ids.reserve(document.AreaCount());
    facts.ids.reserve(facts.ids.size() + document.AreaCount());
    for (std::size_t area = 0; area < document.AreaCount(); ++area)
        ids.push_back(facts.Id(document.Local(area), document.Title(area)));
    return ids;
}

} // namespace

FileView::FileView(EditorFile file, std::wstring path, FileContents contents,
                   std::shared_ptr<AreaFacts> facts)
    : file(std::move(file)), path(std::move(path)), stamp(contents.stamp), facts(std::move(facts)),
      document(std::move(contents.bytes), this->path), ids(IdsOf(document, *this->facts)) {}

void FileView::Arrange(const std::wstring& filter) {
    const std::size_t count = document.AreaCount();
    order.resize(count);
    // For a library of 3 sections, order becomes [2, 1, 0], so section 2 is at the top.
    if (Editable()) {
        // A library's priority is its file order: the last section is the top.
        for (std::size_t position = 0; position < count; ++position)
            order[position] = std::uint32_t(count - 1 - position);
    } else {
        // scenery.cfg and its kin load by Layer=; an area without one by its place.
        std::vector<std::optional<std::int64_t>> layers(count);
        for (std::size_t area = 0; area < count; ++area)
            layers[area] = document.Layer(area);
        const std::vector<std::size_t> byLayer = LayerOrder(layers);
        // byLayer is read from its end, so the area LayerOrder puts last is shown first.
        for (std::size_t position = 0; position < count; ++position)
            order[position] = std::uint32_t(byLayer[count - 1 - position]);
    }
    positionOf.resize(count);
    // positionOf inverts order: with order [2, 1, 0], positionOf[2] is 0.
    for (std::size_t position = 0; position < count; ++position)
        positionOf[order[position]] = std::uint32_t(position);

    // An area named again after an earlier one in the file is named twice, as check says.
    std::vector<bool> seen(facts->ids.size());
    // In the files FS9 loads by Layer=, how many areas give each value.
    std::unordered_map<std::int64_t, std::size_t> layerCounts;
    if (!Editable())
        for (std::size_t area = 0; area < count; ++area)
            if (const std::optional<std::int64_t> layer = document.Layer(area))
                ++layerCounts[*layer];
    problems.assign(count, AreaProblemKind::None);
    active = problemCount = 0;
    for (std::size_t area = 0; area < count; ++area) {
        const std::uint32_t id = ids[area];
        AreaProblemKind problem = facts->folderProblem[id];
        // A scenery.cfg area no library holds shows that problem even over a folder problem, while
        // NamedTwice is given only when no folder problem was found.
        if (file.kind == EditorFileKind::SceneryCfg && facts->noLibraryHolds[id])
            problem = AreaProblemKind::NoLibraryHolds;
        else if (problem == AreaProblemKind::None && seen[id])
            problem = AreaProblemKind::NamedTwice;
        if (problem == AreaProblemKind::None && !Editable()) {
            const std::optional<std::int64_t> layer = document.Layer(area);
            // A Layer= line that is present but not a number gives LayerNoNumber, and two areas
            // both at Layer=5 each get SameLayer.
            if (!document.Areas()[area].layer.present)
                problem = AreaProblemKind::NoLayer;
            else if (!layer)
                problem = AreaProblemKind::LayerNoNumber;
            else if (layerCounts[*layer] > 1)
                problem = AreaProblemKind::SameLayer;
        }
        // Marked only after the check, so the first area with an id in file order is never flagged
        // and each later one is.
        seen[id] = true;
        problems[area] = problem;
        problemCount += problem != AreaProblemKind::None;
        active += document.IsActive(area);
    }
    Filter(filter);
}

void FileView::Filter(const std::wstring& filter) {
    rows.clear();
    std::wstring folded = filter;
    for (wchar_t& c : folded)
        c = FoldCase(c);
    // With an ASCII filter the raw bytes are searched directly, skipping the FromAnsi conversion
    // of every title and folder.
    const bool ascii = IsAscii(folded);
    for (std::size_t position = 0; position < order.size(); ++position) {
        const std::size_t area = order[position];
        const auto holds = [&](std::string_view text) {
            return ascii ? HoldsFolded(text, folded)
                         : HoldsFolded(std::wstring_view(FromAnsi(text)), folded);
        };
        if (folded.empty() || holds(document.Title(area)) || holds(document.Local(area)))
            rows.push_back(std::uint32_t(position));
    }
}

std::optional<std::size_t> FileView::RowOfArea(std::size_t area) const {
    // An area the filter dropped has no entry equal to its position, so no row is returned.
    const auto found = std::lower_bound(rows.begin(), rows.end(), positionOf[area]);
    if (found == rows.end() || *found != positionOf[area])
        return std::nullopt;
    return std::size_t(found - rows.begin());
}

AreaRow FileView::Row(std::size_t row) const {
    const std::size_t area = AreaOfRow(row);
    // The priority is the list position plus one, not the row plus one, so a filtered row keeps
    // its number: the top area is priority 1 whether shown or not.
    return {document.IsActive(area), std::size_t(rows[row]) + 1, FromAnsi(document.Title(area)),
            FromAnsi(document.Local(area)), problems[area]};
}
