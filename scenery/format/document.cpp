#include "scenery/format/document.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/error.h"
#include "base/widetext.h"
#include "scenery/format/layers.h"
#include "scenery/format/linerule.h"
#include "scenery/format/renumber.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

// Serves a text that is in memory already to the area reader, which gathers the facts.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    size_t Read(char* buffer, size_t capacity) override {
        const size_t size = std::min(capacity, text_.size() - offset_);
        std::memcpy(buffer, text_.data() + offset_, size);
        offset_ += size;
        return size;
    }

private:
    std::string_view text_;
    size_t offset_ = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool SameKey(std::string_view key, std::string_view lowerName) {
    return std::equal(key.begin(), key.end(), lowerName.begin(), lowerName.end(),
                      [](char c, char lower) {
                          return (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == lower;
                      });
}

// `text` without the CRs the line rule drops inside a line.
std::string WithoutCr(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (c != '\r')
            kept += c;
    return kept;
}

// The N of "[Area.N]" as the area reader reads it; 0 for a header of another shape.
std::uint64_t HeaderNumberOf(std::string_view digits) {
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (number > 100'000'000'000ull)
            return 0; // no real library gets here; such a number says nothing
        number = number * 10 + std::uint64_t(c - '0');
    }
    return number;
}

// One line of the text: where its bytes stand without the line end, and where the next begins.
struct LineSpan {
    std::size_t begin;
    std::size_t end;  // before its CR LF or LF
    std::size_t next; // after its line end; the content's end for an unended last line
};

LineSpan LineAt(const std::string& text, std::size_t begin, std::size_t contentEnd) {
    const void* found = std::memchr(text.data() + begin, '\n', contentEnd - begin);
    if (!found)
        return {begin, contentEnd, contentEnd};
    const std::size_t lf = std::size_t(static_cast<const char*>(found) - text.data());
    const std::size_t end = lf > begin && text[lf - 1] == '\r' ? lf - 1 : lf;
    return {begin, end, lf + 1};
}

} // namespace

LibraryDocument::LibraryDocument(std::string bytes, std::wstring_view name)
    : LibraryDocument(DecodeSceneryText(std::move(bytes)), name) {}

LibraryDocument::LibraryDocument(SceneryText text, std::wstring_view name)
    : text_(std::move(text.text)) {
    // Ranges count in 32 bits; no library comes near.
    if (text_.size() > UINT32_MAX)
        throw Error(ToUtf8(std::wstring(name)) + " is too large for a scenery library");
    TextSource source(text_);
    AreaReader reader(source, text.form);
    facts_ = reader.Finish();
    if (const std::wstring problem = DescribeNonLibrary(facts_, name); !problem.empty())
        throw Error(ToUtf8(problem));
    const std::size_t contentEnd = ContentEnd();
    const std::string_view content(text_.data(), contentEnd);
    const std::size_t crLf = content.find(kCrLf);
    lineEnd_ = crLf == std::string_view::npos && content.find('\n') != std::string_view::npos
                   ? kLf
                   : kCrLf;
    areas_.reserve(std::size_t(facts_.areas));
    Scan(0, contentEnd);
}

void LibraryDocument::Scan(std::size_t begin, std::size_t end) {
    Area* area = nullptr; // the area the lines belong to, if any
    std::string stripped;
    std::vector<std::uint32_t> rawOffsets; // of each byte of `stripped`, for a line with CRs
    for (std::size_t at = begin; at < end;) {
        const LineSpan span = LineAt(text_, at, end);
        at = span.next;
        // The line as the line rule reads it; a CR inside it is dropped.
        std::string_view line(text_.data() + span.begin, span.end - span.begin);
        const bool hasCr = line.find('\r') != std::string_view::npos;
        if (hasCr) {
            stripped.clear();
            rawOffsets.clear();
            for (std::size_t i = span.begin; i < span.end; ++i)
                if (text_[i] != '\r') {
                    stripped += text_[i];
                    rawOffsets.push_back(std::uint32_t(i));
                }
            line = stripped;
        }
        // The bytes of line[from, to) in the text.
        const auto rangeOf = [&](std::size_t from, std::size_t to) {
            if (!hasCr)
                return Range{std::uint32_t(span.begin + from), std::uint32_t(to - from), true};
            const std::uint32_t offset =
                from < rawOffsets.size() ? rawOffsets[from] : std::uint32_t(span.end);
            const std::uint32_t last = to > from ? rawOffsets[to - 1] + 1 : offset;
            return Range{offset, last - offset, true};
        };

        const LineKind kind = ClassifyLine(line);
        if (kind == LineKind::AreaHeader || (!line.empty() && line.front() == '[')) {
            if (area)
                area->section.size = std::uint32_t(span.begin - area->section.offset);
            area = nullptr;
            if (kind != LineKind::AreaHeader)
                continue; // another section ends the area
            if (areas_.size() == areas_.capacity())
                areas_.reserve(areas_.size() + areas_.size() / 64 + 16); // not twice as many
            area = &areas_.emplace_back();
            area->section = {std::uint32_t(span.begin), 0, true};
            if (line[kHeadSize] == '.') {
                std::size_t digits = kHeadSize + 1;
                while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
                    ++digits;
                if (digits > kHeadSize + 1)
                    area->number = rangeOf(kHeadSize + 1, digits);
            }
            continue;
        }
        if (!area)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::size_t keyBegin = 0, keyEnd = equals;
        while (keyBegin < keyEnd && IsBlank(line[keyBegin]))
            ++keyBegin;
        while (keyEnd > keyBegin && IsBlank(line[keyEnd - 1]))
            --keyEnd;
        std::size_t valueBegin = equals + 1, valueEnd = line.size();
        while (valueBegin < valueEnd && IsBlank(line[valueBegin]))
            ++valueBegin;
        while (valueEnd > valueBegin && IsBlank(line[valueEnd - 1]))
            --valueEnd;
        const std::string_view key = line.substr(keyBegin, keyEnd - keyBegin);
        // The last of each key counts, as the area reader takes it.
        Range* value = SameKey(key, "title")    ? &area->title
                       : SameKey(key, "local")  ? &area->local
                       : SameKey(key, "active") ? &area->active
                       : SameKey(key, "layer")  ? &area->layer
                                                : nullptr;
        if (value)
            *value = rangeOf(valueBegin, valueEnd);
    }
    if (area)
        area->section.size = std::uint32_t(end - area->section.offset);
}

std::size_t LibraryDocument::ContentEnd() const {
    return std::size_t(facts_.contentSize);
}

std::string_view LibraryDocument::Head() const {
    return std::string_view(text_).substr(0, areas_.empty() ? ContentEnd()
                                                            : areas_.front().section.offset);
}

std::string_view LibraryDocument::Value(const Range& range) const {
    if (!range.present)
        return {};
    return std::string_view(text_).substr(range.offset, range.size);
}

bool LibraryDocument::IsActive(std::size_t area) const {
    const std::string_view value = Value(areas_[area].active);
    if (value.find('\r') != std::string_view::npos)
        return !SameKey(WithoutCr(value), "false");
    return !SameKey(value, "false");
}

std::optional<std::int64_t> LibraryDocument::Layer(std::size_t area) const {
    if (!areas_[area].layer.present)
        return std::nullopt;
    const std::string_view value = Value(areas_[area].layer);
    return value.find('\r') == std::string_view::npos ? ParseLayer(value)
                                                      : ParseLayer(WithoutCr(value));
}

std::uint64_t LibraryDocument::Number(std::size_t area) const {
    const std::string_view digits = Value(areas_[area].number);
    return digits.find('\r') == std::string_view::npos ? HeaderNumberOf(digits)
                                                       : HeaderNumberOf(WithoutCr(digits));
}

void LibraryDocument::Splice(std::size_t offset, std::size_t size, std::string_view text,
                             std::size_t firstMoved, std::size_t grown) {
    const std::size_t newSize = text_.size() - size + text.size();
    if (newSize <= text_.capacity()) {
        text_.replace(offset, size, text);
    } else {
        // A string that outgrows its room would take twice its size; this takes what it needs.
        std::string larger;
        larger.reserve(CapacityFor(newSize));
        larger.append(text_, 0, offset).append(text).append(text_, offset + size);
        text_.swap(larger);
    }
    const std::ptrdiff_t delta = std::ptrdiff_t(text.size()) - std::ptrdiff_t(size);
    facts_.size = std::uint64_t(std::int64_t(facts_.size) + delta);
    facts_.contentSize = std::uint64_t(std::int64_t(facts_.contentSize) + delta);
    if (delta == 0)
        return;
    // In the section that holds the change, an empty value right where text is inserted (at the
    // end of an unended last line) stays before it.
    const auto shift = [&](Range& range, bool holdsChange) {
        const std::size_t after = offset + size;
        if (range.present && (range.offset > after || (range.offset == after && !holdsChange)))
            range.offset = std::uint32_t(std::ptrdiff_t(range.offset) + delta);
    };
    for (std::size_t i = std::min(firstMoved, grown); i < areas_.size(); ++i) {
        Area& area = areas_[i];
        const bool holdsChange = i == grown;
        if (holdsChange)
            area.section.size = std::uint32_t(std::ptrdiff_t(area.section.size) + delta);
        else
            shift(area.section, false);
        for (Range* range : {&area.number, &area.title, &area.local, &area.active, &area.layer})
            shift(*range, holdsChange);
    }
}

void LibraryDocument::EndContent() {
    const std::size_t end = ContentEnd();
    if (end == 0 || text_[end - 1] == '\n')
        return;
    // The last section grows by it, when it is what ends the content; nothing stands after it.
    const bool lastEnds =
        !areas_.empty() &&
        areas_.back().section.offset + std::size_t(areas_.back().section.size) == end;
    Splice(end, 0, lineEnd_, areas_.size(), lastEnds ? areas_.size() - 1 : kNoArea);
}

void LibraryDocument::SetValue(std::size_t area, Range Area::*field, std::string_view key,
                               std::string_view value) {
    Area& edited = areas_[area];
    if ((edited.*field).present) {
        Splice((edited.*field).offset, (edited.*field).size, value, area, area);
        (areas_[area].*field).size = std::uint32_t(value.size());
        return;
    }
    // After the header line, which gets a line end first when it is the unended last line.
    const std::size_t sectionEnd = edited.section.offset + std::size_t(edited.section.size);
    const LineSpan header = LineAt(text_, edited.section.offset, sectionEnd);
    const bool ended = header.next > header.end && text_[header.next - 1] == '\n';
    std::string line = ended ? std::string() : std::string(lineEnd_);
    const std::size_t valueAt = header.next + line.size() + key.size();
    line.append(key).append(value).append(lineEnd_);
    Splice(header.next, 0, line, area, area);
    areas_[area].*field = {std::uint32_t(valueAt), std::uint32_t(value.size()), true};
}

void LibraryDocument::SetActive(std::size_t area, bool active) {
    if (IsActive(area) == active)
        return;
    SetValue(area, &Area::active, "Active=", active ? "TRUE" : "FALSE");
    facts_.activeAreas += active ? 1 : -1;
    UpdateFacts(/*numbers=*/false);
}

void LibraryDocument::SetLayer(std::size_t area, std::int64_t layer) {
    SetValue(area, &Area::layer, "Layer=", std::to_string(layer));
    UpdateFacts(/*numbers=*/false);
}

std::vector<std::int64_t> LibraryDocument::Ranks() const {
    std::vector<std::int64_t> ranks(areas_.size());
    for (std::size_t i = 0; i < areas_.size(); ++i)
        ranks[i] = LoadingRank(Layer(i), i + 1);
    return ranks;
}

void LibraryDocument::KeepLayersInOrder(std::size_t from, std::size_t to) {
    const auto inOrder = [](const std::vector<std::int64_t>& ranks) {
        return std::is_sorted(ranks.begin(), ranks.end());
    };
    std::vector<std::int64_t> ranks = Ranks();
    if (inOrder(ranks))
        return;
    // A value strictly between its new neighbours' changes one line; layers count from 1.
    const bool hasBefore = to > 0, hasAfter = to + 1 < ranks.size();
    const std::int64_t low = hasBefore ? ranks[to - 1] : 0;
    const std::int64_t high = hasAfter ? ranks[to + 1] : low + 2;
    if (high - low >= 2) {
        SetLayer(to, low + (high - low) / 2);
        ranks = Ranks();
        if (inOrder(ranks))
            return;
    }
    // Else the areas between the two places take the values they had there, in order.
    const std::size_t first = std::min(from, to), last = std::max(from, to);
    std::vector<std::int64_t> window(ranks.begin() + std::ptrdiff_t(first),
                                     ranks.begin() + std::ptrdiff_t(last) + 1);
    std::sort(window.begin(), window.end());
    for (std::size_t i = first; i <= last; ++i)
        if (ranks[i] != window[i - first] || !areas_[i].layer.present)
            SetLayer(i, window[i - first]);
}

void LibraryDocument::Remove(std::size_t area) {
    const Range section = areas_[area].section;
    if (IsActive(area))
        --facts_.activeAreas;
    Splice(section.offset, section.size, {}, area + 1, kNoArea);
    areas_.erase(areas_.begin() + std::ptrdiff_t(area));
    --facts_.areas;
    UpdateFacts(/*numbers=*/true);
}

void LibraryDocument::Move(std::size_t area, std::size_t to) {
    if (area >= areas_.size() || to >= areas_.size())
        throw std::out_of_range("no such area");
    if (area == to)
        return;
    const std::vector<std::int64_t> ranks = Ranks();
    const bool layersInOrder = std::is_sorted(ranks.begin(), ranks.end());
    if (area + 1 == areas_.size() || to + 1 == areas_.size())
        EndContent(); // the last section is moved or gets one after it
    Area moved = areas_[area];
    const std::size_t from = moved.section.offset;
    const std::string text = text_.substr(from, moved.section.size);
    Splice(from, text.size(), {}, area + 1, kNoArea);
    areas_.erase(areas_.begin() + std::ptrdiff_t(area));

    const std::size_t point =
        to < areas_.size() ? std::size_t(areas_[to].section.offset)
                           : areas_.back().section.offset + std::size_t(areas_.back().section.size);
    Splice(point, 0, text, to, kNoArea);
    for (Range* range :
         {&moved.section, &moved.number, &moved.title, &moved.local, &moved.active, &moved.layer})
        if (range->present)
            range->offset = std::uint32_t(range->offset - from + point);
    areas_.insert(areas_.begin() + std::ptrdiff_t(to), moved);
    UpdateFacts(/*numbers=*/false);
    if (layersInOrder)
        KeepLayersInOrder(area, to);
}

std::size_t LibraryDocument::Append(std::string_view section) {
    const std::uint64_t number = HighestNumber() + 1;
    // The top of the priority order by its Layer= value too: above every area's.
    std::int64_t layer = std::int64_t(number);
    for (const std::int64_t rank : Ranks())
        layer = std::max(layer, rank + 1);
    std::string lines;
    std::size_t keptSize = 0; // without the trailing blank lines
    bool first = true;
    for (std::size_t at = 0; at < section.size();) {
        std::size_t end = section.find('\n', at);
        if (end == std::string_view::npos)
            end = section.size();
        const std::string line = WithoutCr(section.substr(at, end - at));
        at = end + 1;
        if (line.empty() && first)
            continue;
        switch (ClassifyLine(line)) {
        case LineKind::AreaHeader:
            lines += "[Area." + ZeroPadNumber(std::int64_t(number), 3) + "]";
            break;
        case LineKind::Layer:
            lines += "Layer=" + std::to_string(layer);
            break;
        case LineKind::Other:
            if (first)
                throw std::invalid_argument("an area's section starts with its header");
            lines += line;
            break;
        }
        first = false;
        lines += lineEnd_;
        if (!line.empty())
            keptSize = lines.size();
    }
    if (first)
        throw std::invalid_argument("an area's section starts with its header");
    lines.resize(keptSize);

    // FS9 ends every area with a blank line: a file that ends with one still does, so that a
    // library given an installer's area installs as the scenery.cfg it came from.
    if (LastLineEmpty())
        lines += lineEnd_;

    EndContent();
    std::size_t point = ContentEnd();
    const bool lastEnds =
        !areas_.empty() &&
        areas_.back().section.offset + std::size_t(areas_.back().section.size) == point;
    if (!LastLineEmpty()) {
        // A blank line before the area, as FS9 writes them, which ends the section before it.
        Splice(point, 0, lineEnd_, areas_.size(), lastEnds ? areas_.size() - 1 : kNoArea);
        point += lineEnd_.size();
    }
    Splice(point, 0, lines, areas_.size(), kNoArea);
    const std::size_t index = areas_.size();
    Scan(point, point + lines.size());
    ++facts_.areas;
    if (IsActive(index))
        ++facts_.activeAreas;
    UpdateFacts(/*numbers=*/true);
    return index;
}

std::uint64_t LibraryDocument::HighestNumber() const {
    std::uint64_t highest = 0;
    for (std::size_t i = 0; i < areas_.size(); ++i)
        highest = std::max(highest, Number(i));
    return highest;
}

void LibraryDocument::UpdateFacts(bool numbers) {
    if (numbers)
        facts_.highestNumber = HighestNumber();
    const std::size_t end = ContentEnd();
    facts_.contentEnded = end == 0 || text_[end - 1] == '\n';
    facts_.lastLineEmpty = LastLineEmpty();
}

bool LibraryDocument::LastLineEmpty() const {
    // The last line as the line reader gives it: an unended line of CRs alone is none.
    std::size_t end = ContentEnd();
    const std::string_view text(text_);
    const auto lineStart = [&](std::size_t before) {
        const std::size_t lf = before == 0 ? std::string_view::npos : text.rfind('\n', before - 1);
        return lf == std::string_view::npos ? 0 : lf + 1;
    };
    if (end > 0 && text[end - 1] != '\n') {
        const std::size_t start = lineStart(end);
        if (text.substr(start, end - start).find_first_not_of('\r') != std::string_view::npos)
            return false;
        end = start;
    }
    if (end == 0)
        return true;
    const std::size_t start = lineStart(end - 1);
    return text.substr(start, end - 1 - start).find_first_not_of('\r') == std::string_view::npos;
}
