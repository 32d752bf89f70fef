// A plain LibraryDocument for the editor until the library document's own implementation joins
// the build (scenery/format/document.cpp); CMake leaves this file out from then on. It reads the
// whole text again after each edit: right, and slow on very large libraries.
#include "scenery/format/document.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/widetext.h"
#include "scenery/format/linerule.h"
#include "scenery/format/renumber.h"

namespace {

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

LibraryDocument::Range MakeRange(std::size_t begin, std::size_t end) {
    return {std::uint32_t(begin), std::uint32_t(end - begin), true};
}

std::size_t End(const LibraryDocument::Range& range) {
    return std::size_t(range.offset) + range.size;
}

bool SameKey(std::string_view key, std::string_view lowerName) {
    return std::equal(key.begin(), key.end(), lowerName.begin(), lowerName.end(),
                      [](char c, char lower) { return char(c | 0x20) == lower; });
}

// The areas of `text` with their ranges, read as the area reader reads them.
std::vector<LibraryDocument::Area> FindAreas(std::string_view text) {
    const std::size_t contentEnd = std::min(text.find(kCtrlZ), text.size());
    std::vector<LibraryDocument::Area> areas;
    bool inArea = false;
    std::size_t start = 0;
    while (start < contentEnd) {
        const std::size_t newline = std::min(text.find('\n', start), contentEnd);
        std::size_t end = newline;
        if (end > start && text[end - 1] == '\r')
            --end;
        const std::string_view line = text.substr(start, end - start);
        if (ClassifyLine(line) == LineKind::AreaHeader) {
            if (inArea)
                areas.back().section = MakeRange(areas.back().section.offset, start);
            areas.emplace_back();
            areas.back().section = MakeRange(start, contentEnd);
            if (line.size() > kHeadSize + 1 && line[kHeadSize] == '.') {
                std::size_t digits = kHeadSize + 1;
                while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
                    ++digits;
                areas.back().number = MakeRange(start + kHeadSize + 1, start + digits);
            }
            inArea = true;
        } else if (!line.empty() && line.front() == '[') {
            if (inArea)
                areas.back().section = MakeRange(areas.back().section.offset, start);
            inArea = false;
        } else if (inArea) {
            const std::size_t equals = line.find('=');
            if (equals != std::string_view::npos) {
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
                const LibraryDocument::Range value =
                    MakeRange(start + valueBegin, start + valueEnd);
                LibraryDocument::Area& area = areas.back();
                if (SameKey(key, "title"))
                    area.title = value;
                else if (SameKey(key, "local"))
                    area.local = value;
                else if (SameKey(key, "active"))
                    area.active = value;
                else if (SameKey(key, "layer"))
                    area.layer = value;
            }
        }
        start = newline + 1;
    }
    return areas;
}

// The line end of the file: LF in a file that has only LF, else CR LF.
std::string LineEnd(std::string_view text) {
    return text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos
               ? "\n"
               : "\r\n";
}

bool EndsLine(std::string_view text) {
    return !text.empty() && text.back() == '\n';
}

} // namespace

LibraryDocument::LibraryDocument(std::string text, std::wstring_view name)
    : text_(std::move(text)) {
    TextSource source(text_);
    AreaReader reader(source);
    facts_ = reader.Finish();
    if (const std::wstring problem = DescribeNonLibrary(facts_, name); !problem.empty())
        throw Error(ToUtf8(problem));
    areas_ = FindAreas(text_);
}

std::string_view LibraryDocument::Head() const {
    return std::string_view(text_).substr(0, areas_.empty() ? text_.size()
                                                            : areas_.front().section.offset);
}

std::string_view LibraryDocument::Value(const Range& range) const {
    return range.present ? std::string_view(text_).substr(range.offset, range.size)
                         : std::string_view();
}

bool LibraryDocument::IsActive(std::size_t area) const {
    return !SameKey(Value(areas_[area].active), "false");
}

void LibraryDocument::SetActive(std::size_t area, bool active) {
    const std::string value = active ? "TRUE" : "FALSE";
    const Area& found = areas_[area];
    if (found.active.present) {
        text_.replace(found.active.offset, found.active.size, value);
    } else {
        const std::size_t headerEnd = text_.find('\n', found.section.offset);
        const std::string end = LineEnd(text_);
        if (headerEnd == std::string::npos || headerEnd >= End(found.section))
            text_.insert(End(found.section), end + "Active=" + value + end);
        else
            text_.insert(headerEnd + 1, "Active=" + value + end);
    }
    areas_ = FindAreas(text_);
}

void LibraryDocument::Remove(std::size_t area) {
    text_.erase(areas_[area].section.offset, areas_[area].section.size);
    areas_ = FindAreas(text_);
}

void LibraryDocument::Move(std::size_t area, std::size_t to) {
    std::string section(Section(area));
    if (!EndsLine(section))
        section += LineEnd(text_);
    text_.erase(areas_[area].section.offset, areas_[area].section.size);
    areas_ = FindAreas(text_);
    std::size_t at = 0;
    if (to < areas_.size()) {
        at = areas_[to].section.offset;
    } else {
        at = End(areas_.back().section);
        if (!EndsLine(std::string_view(text_).substr(0, at))) {
            text_.insert(at, LineEnd(text_));
            at += LineEnd(text_).size();
        }
    }
    text_.insert(at, section);
    areas_ = FindAreas(text_);
}

std::size_t LibraryDocument::Append(std::string_view section) {
    std::uint64_t highest = 0;
    for (const Area& area : areas_) {
        std::uint64_t number = 0;
        for (const char c : Value(area.number))
            number = number * 10 + std::uint64_t(c - '0');
        highest = std::max(highest, number);
    }
    const std::string end = LineEnd(text_);
    const std::string number = ZeroPadNumber(std::int64_t(highest + 1), 3);
    std::string added(section);
    const std::vector<Area> parts = FindAreas(added);
    if (!parts.empty()) {
        // Replace from the back, so that the earlier ranges stay where they are.
        if (parts.front().layer.present)
            added.replace(parts.front().layer.offset, parts.front().layer.size,
                          std::to_string(highest + 1));
        if (parts.front().number.present)
            added.replace(parts.front().number.offset, parts.front().number.size, number);
    }
    std::size_t at = areas_.empty() ? text_.size() : End(areas_.back().section);
    std::string inserted = EndsLine(added) ? added : added + end;
    if (!EndsLine(std::string_view(text_).substr(0, at)) && at > 0)
        inserted = end + inserted;
    text_.insert(at, inserted);
    areas_ = FindAreas(text_);
    return areas_.size() - 1;
}
