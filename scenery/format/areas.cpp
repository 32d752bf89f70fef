#include "scenery/format/areas.h"

#include <algorithm>
#include <cstring>

#include "base/path.h"
#include "base/widetext.h"
#include "scenery/format/linerule.h"

namespace {

constexpr std::size_t kDrainBlockSize = 64 * 1024;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool SameKey(std::string_view key, std::string_view lowerName) {
    return std::equal(key.begin(), key.end(), lowerName.begin(), lowerName.end(),
                      [](char c, char lower) {
                          return (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == lower;
                      });
}

} // namespace

// Passes the input on to the line reader and notes, from the bytes as they go by, what the file
// is: its first bytes, any NUL, the first Ctrl-Z and what follows it. The line reader stops at
// that Ctrl-Z; Drain reads the rest so the facts cover the whole file.
class AreaReader::FactSource : public ByteSource {
public:
    FactSource(ByteSource& source, LibraryFacts& facts) : source_(source), facts_(facts) {}

    size_t Read(char* buffer, size_t capacity) override {
        const size_t got = source_.Read(buffer, capacity);
        Observe(buffer, got);
        return got;
    }

    void Drain() {
        const std::unique_ptr<char[]> buffer(new char[kDrainBlockSize]);
        while (Read(buffer.get(), kDrainBlockSize) != 0) {
        }
        EndTailLine();
        facts_.crOnlyLineEnds = contentCr_ && linesBefore_ == 0;
        facts_.utf16Mark = start_.starts_with("\xff\xfe") || start_.starts_with("\xfe\xff");
    }

private:
    void Observe(const char* data, size_t size) {
        for (size_t i = 0; i < size && start_.size() < 3; ++i)
            start_ += data[i];
        facts_.size += size;
        if (!facts_.nulByte && std::memchr(data, '\0', size))
            facts_.nulByte = true;
        if (!facts_.endMark) {
            const void* found = std::memchr(data, kCtrlZ, size);
            const size_t content = found ? size_t(static_cast<const char*>(found) - data) : size;
            facts_.contentSize += content;
            if (std::memchr(data, '\r', content) || crEnded_)
                ObserveCrs(data, content);
            linesBefore_ += std::uint64_t(std::count(data, data + content, '\n'));
            if (content > 0)
                facts_.contentEnded = data[content - 1] == '\n';
            if (!found)
                return;
            facts_.endMark = true;
            facts_.endMarkLine = linesBefore_ + 1;
            data += content + 1;
            size -= content + 1;
        }
        ObserveTail(data, size);
    }

    // Notes CRs in the content: whether there are any, and the first that no LF follows before a
    // "[", which hides a section header.
    void ObserveCrs(const char* data, size_t size) {
        contentCr_ = true;
        if (facts_.hiddenSectionLine == 0 && crEnded_ && size > 0 && data[0] == '[')
            facts_.hiddenSectionLine = linesBefore_ + 1;
        for (const char* cr = data; facts_.hiddenSectionLine == 0;) {
            cr = static_cast<const char*>(std::memchr(cr, '\r', size_t(data + size - cr)));
            if (!cr || cr + 1 == data + size)
                break;
            if (*++cr == '[')
                facts_.hiddenSectionLine =
                    linesBefore_ + std::uint64_t(std::count(data, cr, '\n')) + 1;
        }
        crEnded_ = size > 0 && data[size - 1] == '\r';
    }

    // After the end mark only line ends and more Ctrl-Zs are harmless; note what else is there
    // and count the area headers among it, taking the mark as a line start.
    void ObserveTail(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\n')
                EndTailLine();
            else if (c != '\r' && c != kCtrlZ) {
                facts_.textAfterEndMark = true;
                if (tailHead_.size() <= kHeadSize)
                    tailHead_ += c;
            }
        }
    }

    void EndTailLine() {
        if (ClassifyLine(tailHead_) == LineKind::AreaHeader)
            ++facts_.areasAfterEndMark;
        tailHead_.clear();
    }

    ByteSource& source_;
    LibraryFacts& facts_;
    std::string start_;
    std::uint64_t linesBefore_ = 0;
    bool contentCr_ = false;
    bool crEnded_ = false; // the last block's content ended in a CR
    std::string tailHead_;
};

AreaReader::AreaReader(ByteSource& text, const TextForm& form)
    : source_(std::make_unique<FactSource>(text, facts_)), lines_(*source_) {
    facts_.form = form;
}

AreaReader::~AreaReader() = default;

bool AreaReader::NextLine() {
    if (linePending_) {
        linePending_ = false;
        return true;
    }
    if (linesOver_ || !lines_.Next(line_)) {
        linesOver_ = true;
        return false;
    }
    ++lineNumber_;
    facts_.lastLineEmpty = line_.empty();
    if (ClassifyLine(line_) == LineKind::AreaHeader)
        inArea_ = true;
    else if (!line_.empty() && line_.front() == '[')
        inArea_ = false; // another section ends the area
    return true;
}

bool AreaReader::Next(SceneryArea& area) {
    do {
        if (!NextLine())
            return false;
    } while (ClassifyLine(line_) != LineKind::AreaHeader);

    area.header = line_;
    area.title.clear();
    area.local.clear();
    area.active = true;
    area.layer.reset();
    area.hasLayer = false;
    area.layerText.clear();
    area.position = ++facts_.areas;
    area.firstLine = area.lastLine = lineNumber_;
    facts_.highestNumber = std::max(facts_.highestNumber, AreaHeaderNumber(line_));
    while (NextLine()) {
        if (!line_.empty() && line_.front() == '[') {
            linePending_ = true;
            break;
        }
        area.lastLine = lineNumber_;
        const size_t equals = line_.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view text(line_);
        const std::string_view key = Trimmed(text.substr(0, equals));
        const std::string_view value = Trimmed(text.substr(equals + 1));
        if (SameKey(key, "title"))
            area.title = value;
        else if (SameKey(key, "local"))
            area.local = value;
        else if (SameKey(key, "active"))
            area.active = !SameKey(value, "false");
        else if (SameKey(key, "layer")) {
            area.layer = ParseLayer(value);
            area.hasLayer = true;
            area.layerText = value;
        }
    }
    if (area.active)
        ++facts_.activeAreas;
    return true;
}

const LibraryFacts& AreaReader::Finish() {
    if (finished_)
        return facts_;
    SceneryArea rest;
    while (Next(rest)) {
    }
    source_->Drain();
    if (facts_.endMark && inArea_)
        facts_.endMarkArea = facts_.areas;
    finished_ = true;
    return facts_;
}

std::wstring DescribeNonLibrary(const LibraryFacts& facts, std::wstring_view name) {
    if (facts.size == 0)
        return std::wstring(name) +
               L" is empty: a scenery library holds at least one [Area] section";
    if (std::wstring unsafe = DescribeUnsafeText(facts, name); !unsafe.empty())
        return unsafe;
    if (facts.areas == 0)
        return std::wstring(name) + L" holds no [Area] section";
    return {};
}

std::wstring DescribeUnsafeText(const LibraryFacts& facts, std::wstring_view name) {
    const std::wstring file(name);
    if (facts.utf16Mark)
        return file + L" is saved as Unicode (UTF-16); save it as ANSI text";
    if (std::wstring unreadable = DescribeUnreadableText(facts.form, name); !unreadable.empty())
        return unreadable;
    if (facts.nulByte)
        return file + L" is no text file: it holds NUL bytes";
    if (facts.textAfterEndMark) {
        std::wstring text = file + L" has an end-of-file mark (Ctrl-Z) in line " +
                            std::to_wstring(facts.endMarkLine);
        if (facts.endMarkArea > 0)
            text += L", inside area " + std::to_wstring(facts.endMarkArea);
        text += L": ";
        if (facts.areasAfterEndMark > 0)
            text += std::to_wstring(facts.areasAfterEndMark) +
                    (facts.areasAfterEndMark == 1 ? L" area" : L" areas") + L" after it";
        else
            text += L"the text after it";
        return text + L" would be lost; remove the mark in a text editor";
    }
    if (facts.crOnlyLineEnds || facts.hiddenSectionLine != 0)
        return file + L" has line ends of CR alone (old Mac text) in line " +
               std::to_wstring(facts.crOnlyLineEnds ? 1 : facts.hiddenSectionLine) +
               L", which FS9 reads as one long line; save it with Windows line ends (CR LF)";
    return {};
}

std::optional<std::int64_t> ParseLayer(std::string_view value) {
    const bool negative = value.starts_with('-');
    if (negative || value.starts_with('+'))
        value.remove_prefix(1);
    if (value.empty() || value.front() < '0' || value.front() > '9')
        return std::nullopt;
    std::int64_t number = 0;
    for (size_t i = 0; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (number < 100'000'000'000'000'000) // beyond any real layer; larger ones stay there
            number = number * 10 + (value[i] - '0');
    return negative ? -number : number;
}

AreaKeys::AreaKeys(std::wstring_view simulatorFolder)
    : simulatorFolder_(simulatorFolder),
      folderPrefix_(WithoutTrailingDotsAndSpaces(ResolvePath(simulatorFolder, L""))) {
    if (folderPrefix_.empty())
        return; // every folder takes the full resolution
    if (folderPrefix_.back() != L'\\')
        folderPrefix_ += L'\\';
}

bool AreaKeys::IsPlain(std::wstring_view local) const {
    return !folderPrefix_.empty() && local.front() != L'\\' && local.back() != L' ' &&
           local.find_first_of(L"/:.") == std::wstring_view::npos &&
           local.find(L"\\\\") == std::wstring_view::npos &&
           local.find(L" \\") == std::wstring_view::npos;
}

std::wstring AreaKeys::FolderOf(std::wstring_view local) const {
    // Most folders are plain relative paths that resolve by joining; the others take the full
    // resolution, which gives the same for these.
    while (local.size() > 1 && local.back() == L'\\')
        local.remove_suffix(1);
    return IsPlain(local) ? folderPrefix_ + std::wstring(local)
                          : ResolvePath(simulatorFolder_, local);
}

std::wstring AreaKeys::Of(std::wstring_view local, std::wstring_view title) const {
    // '|' cannot stand in a path, so a title never gives the key of a folder.
    if (local.empty())
        return FoldNameCase(L"|" + std::wstring(title));
    return FolderKey(FolderOf(local));
}

std::wstring AreaKeys::FolderKey(std::wstring folder) {
    // Most folders have no part that ends in a dot or a space.
    for (std::size_t i = 0; i < folder.size(); ++i)
        if ((folder[i] == L'.' || folder[i] == L' ') &&
            (i + 1 == folder.size() || folder[i + 1] == L'\\' || folder[i + 1] == L'/')) {
            folder = WithoutTrailingDotsAndSpaces(folder);
            break;
        }
    return FoldNameCase(folder);
}

std::uint64_t AreaHeaderNumber(std::string_view header) {
    if (header.size() < kHeadSize + 2 || header[kHeadSize] != '.')
        return 0;
    std::size_t end = kHeadSize + 1;
    while (end < header.size() && header[end] >= '0' && header[end] <= '9')
        ++end;
    return AreaNumberOf(header.substr(kHeadSize + 1, end - kHeadSize - 1));
}

std::uint64_t AreaNumberOf(std::string_view digits) {
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (number > 100'000'000'000ull)
            return 0; // no real library gets here; such a number says nothing
        number = number * 10 + std::uint64_t(c - '0');
    }
    return number;
}
