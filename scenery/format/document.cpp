#include "scenery/format/document.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/error.h"
#include "base/widetext.h"
#include "scenery/format/areas.h"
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
    Scan(0, contentEnd, areas_);
}

void LibraryDocument::Scan(std::size_t begin, std::size_t end, std::vector<Area>& areas) const {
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
            if (areas.size() == areas.capacity())
                areas.reserve(areas.size() + areas.size() / 64 + 16); // not twice as many
            area = &areas.emplace_back();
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
    return digits.find('\r') == std::string_view::npos ? AreaNumberOf(digits)
                                                       : AreaNumberOf(WithoutCr(digits));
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

LibraryDocument::ValueEdit LibraryDocument::ValueSplice(std::size_t area, Range Area::*field,
                                                        std::string_view key,
                                                        std::string_view value) const {
    const Area& edited = areas_[area];
    if ((edited.*field).present)
        return {(edited.*field).offset, (edited.*field).size, std::string(value)};
    // After the header line, which gets a line end first when it is the unended last line.
    const std::size_t sectionEnd = edited.section.offset + std::size_t(edited.section.size);
    const LineSpan header = LineAt(text_, edited.section.offset, sectionEnd);
    const bool ended = header.next > header.end && text_[header.next - 1] == '\n';
    std::string line = ended ? std::string() : std::string(lineEnd_);
    line.append(key).append(value).append(lineEnd_);
    return {header.next, 0, std::move(line)};
}

void LibraryDocument::SetValue(std::size_t area, Range Area::*field, std::string_view key,
                               std::string_view value) {
    DocumentChange change;
    ValueEdit splice = ValueSplice(area, field, key, value);
    change.Add(splice.offset, splice.size, splice.text);
    Apply(change);
}

void LibraryDocument::SetActive(std::size_t area, bool active) {
    const std::size_t areas[] = {area};
    Apply(Activating(areas, active));
}

void LibraryDocument::SetLayer(std::size_t area, std::int64_t layer) {
    SetValue(area, &Area::layer, "Layer=", std::to_string(layer));
}

void DocumentChange::Add(std::size_t offset, std::size_t size, std::string_view text) {
    if (size == 0 && text.empty())
        return;
    if (!splices.empty() && splices.back().offset + std::size_t(splices.back().size) == offset) {
        splices.back().size += std::uint32_t(size);
        splices.back().textSize += std::uint32_t(text.size());
    } else {
        splices.push_back({std::uint32_t(offset), std::uint32_t(size), std::uint32_t(texts.size()),
                           std::uint32_t(text.size())});
    }
    texts += text;
}

namespace {

// `areas` in file order, each once, all of them below `count`.
std::vector<std::size_t> Sorted(std::span<const std::size_t> areas, std::size_t count) {
    std::vector<std::size_t> sorted(areas.begin(), areas.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (!sorted.empty() && sorted.back() >= count)
        throw std::out_of_range("no such area");
    return sorted;
}

} // namespace

DocumentChange LibraryDocument::Activating(std::span<const std::size_t> areas, bool active) const {
    DocumentChange change;
    for (const std::size_t area : Sorted(areas, areas_.size())) {
        if (IsActive(area) == active)
            continue;
        const ValueEdit splice =
            ValueSplice(area, &Area::active, "Active=", active ? "TRUE" : "FALSE");
        change.Add(splice.offset, splice.size, splice.text);
    }
    return change;
}

DocumentChange LibraryDocument::Removing(std::span<const std::size_t> areas) const {
    DocumentChange change;
    for (const std::size_t area : Sorted(areas, areas_.size()))
        change.Add(areas_[area].section.offset, areas_[area].section.size, {});
    return change;
}

void LibraryDocument::Remove(std::size_t area) {
    const std::size_t areas[] = {area};
    Apply(Removing(areas));
}

std::vector<std::int64_t> LibraryDocument::Ranks() const {
    std::vector<std::int64_t> ranks(areas_.size());
    for (std::size_t i = 0; i < areas_.size(); ++i)
        ranks[i] = LoadingRank(Layer(i), i + 1);
    return ranks;
}

std::vector<std::optional<std::int64_t>>
LibraryDocument::LayersFor(std::span<const std::size_t> order,
                           const std::vector<bool>& moving) const {
    const std::size_t count = areas_.size();
    std::vector<std::optional<std::int64_t>> layers(count);
    const std::vector<std::int64_t> before = Ranks();
    if (!std::is_sorted(before.begin(), before.end()))
        return layers;                      // not the tool's to set
    std::vector<std::int64_t> ranks(count); // in the new order
    for (std::size_t k = 0; k < count; ++k)
        ranks[k] = LoadingRank(Layer(order[k]), k + 1);
    if (std::is_sorted(ranks.begin(), ranks.end()))
        return layers;
    const auto take = [&](const std::vector<std::int64_t>& values, std::size_t first,
                          std::size_t last) {
        for (std::size_t k = first; k <= last; ++k)
            if (values[k] != ranks[k] || !areas_[order[k]].layer.present)
                layers[order[k]] = values[k];
    };
    // Each run of moved areas between its new neighbours' values, where every run has room; a
    // single area takes the value halfway. Layers count from 1.
    std::vector<std::int64_t> values = ranks;
    bool room = true;
    for (std::size_t k = 0; k < count && room;) {
        if (!moving[order[k]]) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < count && moving[order[end]])
            ++end;
        const std::int64_t length = std::int64_t(end - k);
        const std::int64_t low = k > 0 ? values[k - 1] : 0;
        const std::int64_t high = end < count ? ranks[end] : low + length + 1;
        room = high > low && high - low > length;
        const std::int64_t step = room ? (high - low) / (length + 1) : 0;
        for (std::size_t i = k; i < end; ++i)
            values[i] = low + step * std::int64_t(i - k + 1);
        k = end;
    }
    if (room && std::is_sorted(values.begin(), values.end())) {
        take(values, 0, count - 1);
        return layers;
    }
    // Else the areas from the first place that changed to the last take the values there, in
    // order.
    std::size_t first = count, last = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (order[k] != k) {
            first = std::min(first, k);
            last = k;
        }
    values = ranks;
    std::sort(values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(last) + 1);
    take(values, first, last);
    return layers;
}

DocumentChange LibraryDocument::Rearranging(std::span<const std::size_t> order,
                                            const std::vector<bool>& moving) const {
    const std::size_t count = areas_.size();
    if (order.size() != count || moving.size() != count)
        throw std::invalid_argument("an order names every area once");
    {
        std::vector<bool> seen(count);
        std::size_t lastStaying = 0;
        bool anyStaying = false;
        for (const std::size_t area : order) {
            if (area >= count || seen[area])
                throw std::invalid_argument("an order names every area once");
            seen[area] = true;
            if (!moving[area]) {
                if (anyStaying && area < lastStaying)
                    throw std::invalid_argument("the areas that stay keep their order");
                lastStaying = area;
                anyStaying = true;
            }
        }
    }
    DocumentChange change;
    if (count == 0)
        return change;
    const std::vector<std::optional<std::int64_t>> layers = LayersFor(order, moving);
    const std::size_t end = ContentEnd();
    const bool unended = end > 0 && text_[end - 1] != '\n';
    const auto sectionEnd = [&](std::size_t area) {
        return areas_[area].section.offset + std::size_t(areas_[area].section.size);
    };
    // A moved section, with its new Layer= value and the line end an unended last line gets.
    const auto movedText = [&](std::size_t area) {
        std::string text(Section(area));
        if (layers[area]) {
            const ValueEdit splice =
                ValueSplice(area, &Area::layer, "Layer=", std::to_string(*layers[area]));
            text.replace(splice.offset - areas_[area].section.offset, splice.size, splice.text);
        }
        if (unended && sectionEnd(area) == end)
            text += lineEnd_;
        return text;
    };
    // What goes in before each area that stays, and after the last that stays.
    std::vector<std::string> before(count + 1);
    std::size_t next = count; // the area that stays after the ones gathered
    for (std::size_t k = count; k-- > 0;) {
        const std::size_t area = order[k];
        if (moving[area])
            before[next].insert(0, movedText(area));
        else
            next = area;
    }
    std::optional<std::size_t> lastStaying;
    for (std::size_t area = 0; area < count; ++area)
        if (!moving[area])
            lastStaying = area;
    // Sections that go after the last: an unended last line that stays last gets its line end.
    std::string& atEnd = before[count];
    bool endedContent = false;
    if (!atEnd.empty() && unended && lastStaying && sectionEnd(*lastStaying) == end) {
        atEnd.insert(0, lineEnd_);
        endedContent = true;
    }
    const std::size_t endPoint =
        lastStaying ? sectionEnd(*lastStaying) : std::size_t(areas_.front().section.offset);
    for (std::size_t area = 0; area < count; ++area) {
        const Area& a = areas_[area];
        if (!lastStaying && area == 0)
            change.Add(endPoint, 0, atEnd);
        if (moving[area]) {
            change.Add(a.section.offset, a.section.size, {});
        } else {
            change.Add(a.section.offset, 0, before[area]);
            if (layers[area]) {
                const ValueEdit splice =
                    ValueSplice(area, &Area::layer, "Layer=", std::to_string(*layers[area]));
                change.Add(splice.offset, splice.size, splice.text);
            }
        }
        if (lastStaying == area)
            change.Add(endPoint, 0, atEnd);
    }
    // An unended last line that another section now follows, or that moves, ends; where the last
    // area does not end the content, the text after it takes the line end.
    const bool lastMoves = moving[count - 1];
    if (unended && !endedContent && (lastMoves || !atEnd.empty()) && sectionEnd(count - 1) != end)
        change.Add(end, 0, lineEnd_);
    return change;
}

void LibraryDocument::Move(std::size_t area, std::size_t to) {
    const std::size_t count = areas_.size();
    if (area >= count || to >= count)
        throw std::out_of_range("no such area");
    if (area == to)
        return;
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (i != area)
            order.push_back(i);
    order.insert(order.begin() + std::ptrdiff_t(to), area);
    std::vector<bool> moving(count);
    moving[area] = true;
    Apply(Rearranging(order, moving));
}

namespace {

// Where a splice's effect on the areas stands in the text before it: from a line start in no
// area, or an area's start, up to an area's start that it leaves as it was, or the content's end.
// In 32 bits, as a change to every area has as many.
struct Region {
    std::uint32_t begin, end;  // before the change
    std::uint32_t first, last; // its splices, [first, last)
    std::uint32_t firstArea;   // the areas that begin in it, [firstArea, lastArea)
    std::uint32_t lastArea;
    // Of one splice that puts a plain value for one of its area's values (kValueFields): that
    // value's size alone changes, and it needs no reading.
    std::uint8_t plainValue = 0;
};

constexpr LibraryDocument::Range LibraryDocument::Area::*kValueFields[] = {
    nullptr, &LibraryDocument::Area::title, &LibraryDocument::Area::local,
    &LibraryDocument::Area::active, &LibraryDocument::Area::layer};

bool IsPlainValue(std::string_view text) {
    return !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back()) &&
           text.find_first_of("\r\n[") == std::string_view::npos;
}

} // namespace

void LibraryDocument::SpliceText(const DocumentChange& change, std::size_t newSize) {
    const std::size_t oldSize = text_.size();
    if (newSize > text_.capacity()) {
        // A string that outgrows its room would take twice its size; this takes what it needs.
        std::string next;
        next.reserve(CapacityFor(newSize));
        std::size_t at = 0;
        for (const DocumentChange::Splice& splice : change.splices) {
            next.append(text_, at, splice.offset - at).append(change.Text(splice));
            at = splice.offset + std::size_t(splice.size);
        }
        next.append(text_, at, std::string::npos);
        text_.swap(next);
        return;
    }
    // In place: the kept pieces that move towards the start first, from the start; then those that
    // move towards the end, from the end; then the new texts. No piece then overwrites one that
    // has yet to move.
    const std::size_t count = change.splices.size();
    // Piece i stands before splice i (the last after all), from `from` to `to`, moving by `shift`.
    const auto piece = [&](std::size_t i, std::size_t& from, std::size_t& to) {
        from = i == 0 ? 0 : change.splices[i - 1].offset + std::size_t(change.splices[i - 1].size);
        to = i == count ? oldSize : change.splices[i].offset;
    };
    std::vector<std::ptrdiff_t> shifts(count + 1);
    std::ptrdiff_t shift = 0;
    for (std::size_t i = 0; i <= count; ++i) {
        shifts[i] = shift;
        if (i < count)
            shift +=
                std::ptrdiff_t(change.splices[i].textSize) - std::ptrdiff_t(change.splices[i].size);
    }
    if (newSize > oldSize)
        text_.resize(newSize); // within its room: nothing is allocated
    char* data = text_.data();
    for (std::size_t i = 0; i <= count; ++i) {
        std::size_t from, to;
        piece(i, from, to);
        if (shifts[i] < 0)
            std::memmove(data + std::ptrdiff_t(from) + shifts[i], data + from, to - from);
    }
    for (std::size_t i = count + 1; i-- > 0;) {
        std::size_t from, to;
        piece(i, from, to);
        if (shifts[i] > 0)
            std::memmove(data + std::ptrdiff_t(from) + shifts[i], data + from, to - from);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const DocumentChange::Splice& splice = change.splices[i];
        std::memcpy(data + std::ptrdiff_t(splice.offset) + shifts[i],
                    change.texts.data() + splice.textOffset, splice.textSize);
    }
    if (newSize < oldSize)
        text_.resize(newSize);
}

DocumentChange LibraryDocument::Apply(const DocumentChange& change) {
    const std::size_t end = ContentEnd();
    std::size_t newSize = text_.size();
    std::size_t headers = areas_.size(); // at most as many areas afterwards
    std::size_t removed = 0;
    for (std::size_t i = 0; i < change.splices.size(); ++i) {
        const DocumentChange::Splice& splice = change.splices[i];
        const std::size_t after = splice.offset + std::size_t(splice.size);
        if (after > end || (i > 0 && splice.offset <= change.splices[i - 1].offset +
                                                          std::size_t(change.splices[i - 1].size)))
            throw std::invalid_argument("splices out of order or past the end mark");
        const std::string_view text = change.Text(splice);
        if (text.size() != splice.textSize || text.find('\x1a') != std::string::npos)
            throw std::invalid_argument("an end mark in a splice");
        newSize = newSize - splice.size + text.size();
        removed += splice.size;
        headers += std::size_t(std::count(text.begin(), text.end(), '['));
    }
    if (newSize > UINT32_MAX)
        throw Error("the library grows too large");
    if (change.Empty())
        return {};

    // Where each splice's effect on the areas stands, in the text before it.
    const auto sectionEnd = [&](std::size_t area) {
        return areas_[area].section.offset + std::size_t(areas_[area].section.size);
    };
    std::vector<Region> regions;
    std::size_t startsBefore = 0; // areas that start before the splice's offset
    for (std::size_t i = 0; i < change.splices.size(); ++i) {
        const DocumentChange::Splice& splice = change.splices[i];
        const std::size_t offset = splice.offset, after = offset + std::size_t(splice.size);
        while (startsBefore < areas_.size() && areas_[startsBefore].section.offset < offset)
            ++startsBefore;
        // The area that holds the byte before the splice, or ends right at it, is read again.
        std::size_t begin, firstArea = startsBefore;
        if (startsBefore > 0 && sectionEnd(startsBefore - 1) >= offset) {
            firstArea = startsBefore - 1;
            begin = areas_[firstArea].section.offset;
        } else {
            const std::size_t lf = offset == 0 ? std::string::npos : text_.rfind('\n', offset - 1);
            begin = lf == std::string::npos ? 0 : lf + 1;
        }
        // Up to the first area after it whose header still starts a line.
        const std::string_view text = change.Text(splice);
        const char lastNew = !text.empty() ? text.back() : offset > 0 ? text_[offset - 1] : '\n';
        std::size_t lastArea = startsBefore;
        while (lastArea < areas_.size() &&
               (areas_[lastArea].section.offset < after ||
                (areas_[lastArea].section.offset == after && lastNew != '\n')))
            ++lastArea;
        const std::size_t regionEnd =
            lastArea < areas_.size() ? std::size_t(areas_[lastArea].section.offset) : end;
        if (!regions.empty() && begin < regions.back().end) {
            Region& joined = regions.back();
            joined.end = std::max(joined.end, std::uint32_t(regionEnd));
            joined.last = std::uint32_t(i + 1);
            joined.lastArea = std::max(joined.lastArea, std::uint32_t(lastArea));
        } else {
            regions.push_back({std::uint32_t(begin), std::uint32_t(regionEnd), std::uint32_t(i),
                               std::uint32_t(i + 1), std::uint32_t(firstArea),
                               std::uint32_t(lastArea)});
        }
    }

    DocumentChange inverse;
    inverse.splices.reserve(change.splices.size());
    inverse.texts.reserve(removed);
    std::ptrdiff_t shift = 0;
    for (const DocumentChange::Splice& splice : change.splices) {
        inverse.Add(std::size_t(std::ptrdiff_t(splice.offset) + shift), splice.textSize,
                    std::string_view(text_).substr(splice.offset, splice.size));
        shift += std::ptrdiff_t(splice.textSize) - std::ptrdiff_t(splice.size);
    }
    const auto plainValue = [&](const Region& region) -> std::uint8_t {
        if (region.last - region.first != 1 || region.lastArea - region.firstArea != 1)
            return 0;
        const DocumentChange::Splice& splice = change.splices[region.first];
        const Area& area = areas_[region.firstArea];
        if (!IsPlainValue(change.Text(splice)) || splice.offset <= area.section.offset ||
            Value({splice.offset, splice.size, true}).find('\r') != std::string_view::npos)
            return 0;
        for (std::uint8_t field = 1; field < std::size(kValueFields); ++field)
            if ((area.*kValueFields[field]).present &&
                (area.*kValueFields[field]).offset == splice.offset &&
                (area.*kValueFields[field]).size == splice.size)
                return field;
        return 0;
    };
    bool allPlain = true;
    for (Region& region : regions) {
        region.plainValue = plainValue(region);
        allPlain = allPlain && region.plainValue;
    }
    // Where no region needs reading, the areas change in place; else they are gathered anew.
    std::vector<Area> areas;
    if (!allPlain)
        areas.reserve(headers);

    SpliceText(change, newSize);

    // The areas: those outside every region shifted, those in one read again in the new text.
    const auto moved = [](Area area, std::ptrdiff_t by) {
        for (Range* range :
             {&area.section, &area.number, &area.title, &area.local, &area.active, &area.layer})
            if (range->present)
                range->offset = std::uint32_t(std::ptrdiff_t(range->offset) + by);
        return area;
    };
    std::size_t area = 0;
    std::size_t splice = 0;
    shift = 0; // of the splices before the area or region at hand
    const auto shiftTo = [&](std::size_t upTo) {
        for (; splice < upTo; ++splice)
            shift += std::ptrdiff_t(change.splices[splice].textSize) -
                     std::ptrdiff_t(change.splices[splice].size);
    };
    const auto plain = [&](const Region& region, Area area, std::ptrdiff_t before) {
        const DocumentChange::Splice& changed = change.splices[region.first];
        const std::ptrdiff_t by = std::ptrdiff_t(changed.textSize) - std::ptrdiff_t(changed.size);
        area = moved(area, before);
        for (Range* range : {&area.number, &area.title, &area.local, &area.active, &area.layer})
            if (range->present && std::ptrdiff_t(range->offset) > changed.offset + before)
                range->offset = std::uint32_t(std::ptrdiff_t(range->offset) + by);
        (area.*kValueFields[region.plainValue]).size = changed.textSize;
        area.section.size = std::uint32_t(std::ptrdiff_t(area.section.size) + by);
        return area;
    };
    if (allPlain) {
        for (const Region& region : regions) {
            for (; area < region.firstArea; ++area)
                areas_[area] = moved(areas_[area], shift);
            const std::ptrdiff_t before = shift;
            shiftTo(region.last);
            areas_[area] = plain(region, areas_[area], before);
            area = region.lastArea;
        }
        for (; area < areas_.size(); ++area)
            areas_[area] = moved(areas_[area], shift);
    } else {
        for (const Region& region : regions) {
            for (; area < region.firstArea; ++area)
                areas.push_back(moved(areas_[area], shift));
            const std::ptrdiff_t before = shift;
            shiftTo(region.last);
            if (region.plainValue)
                areas.push_back(plain(region, areas_[area], before));
            else
                Scan(std::size_t(std::ptrdiff_t(region.begin) + before),
                     std::size_t(std::ptrdiff_t(region.end) + shift), areas);
            area = region.lastArea;
        }
        for (; area < areas_.size(); ++area)
            areas.push_back(moved(areas_[area], shift));
        areas_.swap(areas);
    }

    facts_.size = text_.size();
    facts_.contentSize = std::uint64_t(std::ptrdiff_t(end) + shift);
    facts_.areas = areas_.size();
    facts_.activeAreas = 0;
    for (std::size_t i = 0; i < areas_.size(); ++i)
        facts_.activeAreas += IsActive(i);
    UpdateFacts(/*numbers=*/true);
    return inverse;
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
    Scan(point, point + lines.size(), areas_);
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
