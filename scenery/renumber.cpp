#include "scenery/renumber.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How the rewrite runs.
//
// The rule, line by line: a line ends at LF or CR LF, any other CR is dropped, a Ctrl-Z ends the
// input; each line is written with CR LF, and a line longer than five characters whose first five
// read "[AREA" or "LAYER" in any letter case is replaced by the new header or layer line. The
// byte-wise path in Renumberer::Process follows that rule literally and keeps its state between
// blocks, so a block may end anywhere, even inside a line's head.
//
// Nearly every line comes out exactly as it went in, CR LF included, so the fast path
// (CopyPlainLines) does not visit lines one by one. A scan over the whole block (FindMark) stops
// only at marks, the places where the output can differ from the input:
//  - at a line whose second byte is 'A' or 'a', as in "[AREA" and "LAYER": no other line can be
//    a header or a layer line, short of a CR in its head, which the next point catches;
//  - at a CR that no LF follows, which is dropped;
//  - at a LF that no CR precedes, which becomes CR LF.
// Where the byte that decides is past the block's end (a CR or a line start in the last byte),
// the scan stops too. Everything between two stops is passed on in one copy. At a stop the rule
// is applied as the byte-wise path would: a header or layer line is replaced up to its line end,
// a lone LF gets its CR, and a line that holds a dropped CR, or whose head the block cuts off, is
// handed to the byte-wise path from its start. The scan may stop where nothing changes (each stop
// is checked again) but never passes a place that changes. A Ctrl-Z is looked for once per
// block, before either path, and ends the block there. When the fast path reaches the end of the
// block, it leaves the state the byte-wise path would have reached there: at a line start, or in
// a line that can no longer change, as its first two bytes and every byte since held no stop.

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr std::size_t kHeadSize = 5; // only a line's first five characters decide its kind
constexpr char kCtrlZ = 26;
constexpr char kLineEnd[] = {'\r', '\n'};

const char* FindByte(const char* begin, const char* end, char byte) {
    const void* found = std::memchr(begin, byte, static_cast<std::size_t>(end - begin));
    return found ? static_cast<const char*>(found) : end;
}

// Whether FindMark stops at `p`, whose neighbours are `before` and p[1]. In the last byte before
// `end` the next byte is not known yet, and the test errs on the side of stopping.
inline bool IsMark(char before, const char* p, const char* end) {
    const char next = p + 1 < end ? p[1] : '\0';
    switch (*p) {
    case '\r':
        return next != '\n';
    case '\n':
        return before != '\r';
    default:
        return before == '\n' && ((next | 0x20) == 'a' || next == '\0');
    }
}

// Moves `p` on to the first mark, or to where fewer than 17 bytes are left before `end`, testing
// 16 bytes at once as IsMark tests one; needs p[-1]. Without SSE2 (the 32-bit build, which runs on
// older processors too, and other processors) it leaves all to FindMark's byte-wise loop.
const char* SkipUnmarked(const char* p, const char* end) {
#if defined(__SSE2__)
    const auto load = [](const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const auto is = [](__m128i bytes, char c) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
    };
    for (; end - p > 16; p += 16) {
        const __m128i before = load(p - 1), bytes = load(p), next = load(p + 1);
        const __m128i strayCr = _mm_andnot_si128(is(next, '\n'), is(bytes, '\r'));
        const __m128i loneLf = _mm_andnot_si128(is(before, '\r'), is(bytes, '\n'));
        const __m128i nextLowered = _mm_or_si128(next, _mm_set1_epi8(0x20));
        const __m128i keyLine = _mm_and_si128(is(before, '\n'), is(nextLowered, 'a'));
        const unsigned marks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(strayCr, loneLf), keyLine)));
        if (marks != 0)
            return p + std::countr_zero(marks);
    }
#else
    (void)end;
#endif
    return p;
}

// The first byte from `p` on where the output may differ from the input (see the top of this
// file), or `end`. Needs p[-1].
const char* FindMark(const char* p, const char* end) {
    for (p = SkipUnmarked(p, end); p < end; ++p) {
        // Only a CR, a LF or a line start can be a mark; most bytes are none of them.
        const bool mayBeMark = *p == '\r' || *p == '\n' || p[-1] == '\n';
        if (mayBeMark && IsMark(p[-1], p, end))
            break;
    }
    return p;
}

// The area number, kept as decimal text and counted up in place, as it is written for every
// header and layer line.
class AreaNumber {
public:
    void Increment() {
        std::size_t digit = sizeof digits_;
        while (digits_[--digit] == '9')
            digits_[digit] = '0';
        ++digits_[digit];
        first_ = std::min(first_, digit);
    }
    // Zero-filled in front to at least `width` digits (up to 20, more than an int64 holds).
    std::string_view Text(std::size_t width) const {
        const std::size_t first = std::min(first_, sizeof digits_ - width);
        return {digits_ + first, sizeof digits_ - first};
    }

private:
    char digits_[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                        '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    std::size_t first_ = sizeof digits_ - 1; // the number starts at 0
};

class OutputBuffer {
public:
    explicit OutputBuffer(ByteSink& sink) : sink_(sink), data_(new char[kBlockSize]) {}

    void Append(const char* bytes, std::size_t size) {
        if (size > kBlockSize - used_) {
            Flush();
            if (size >= kBlockSize) {
                sink_.Write(bytes, size);
                return;
            }
        }
        std::memcpy(data_.get() + used_, bytes, size);
        used_ += size;
    }
    void AppendLineEnd() { Append(kLineEnd, sizeof kLineEnd); }

    void Flush() {
        if (used_ != 0) {
            const std::size_t size = used_;
            used_ = 0;
            sink_.Write(data_.get(), size);
        }
    }

private:
    ByteSink& sink_;
    std::unique_ptr<char[]> data_;
    std::size_t used_ = 0;
};

// The line-by-line rewrite as a state machine over input blocks, so that neither a file nor a
// line is ever held whole.
class Renumberer {
public:
    explicit Renumberer(OutputBuffer& out) : out_(out) {}

    // Returns false once a Ctrl-Z has ended the input.
    bool Process(const char* p, const char* end) {
        const char* ctrlZ = FindByte(p, end, kCtrlZ);
        const bool endsInput = ctrlZ != end;
        end = ctrlZ;

        const char* nextLf = FindByte(p, end, '\n');
        const char* nextCr = FindByte(p, end, '\r');
        while (p < end) {
            if (mode_ == Mode::Head && headSize_ == 0) {
                p = CopyPlainLines(p, end);
                if (p == end)
                    break;
            }
            if (nextLf < p)
                nextLf = FindByte(p, end, '\n');
            if (nextCr < p)
                nextCr = FindByte(p, end, '\r');
            const char* special = std::min(nextLf, nextCr);

            if (mode_ == Mode::Head) {
                if (headSize_ == 0 && static_cast<std::size_t>(special - p) > kHeadSize) {
                    // The whole head is here: decide without copying it.
                    if (WriteReplacement(p)) {
                        mode_ = Mode::Skip;
                        p = special;
                    } else {
                        mode_ = Mode::Copy;
                    }
                    continue;
                }
                p = CollectHead(p, end);
                continue;
            }

            if (mode_ == Mode::Copy) {
                if (special != end && *special == '\r' && special + 1 < end && special[1] == '\n') {
                    // The usual CR LF line end: copy it with the line.
                    out_.Append(p, static_cast<std::size_t>(special + 2 - p));
                    p = special + 2;
                    StartLine();
                    continue;
                }
                out_.Append(p, static_cast<std::size_t>(special - p));
            }
            p = special;
            if (p == end)
                break;
            if (*p == '\n')
                EndLine();
            ++p; // a LF ends the line; a CR is dropped
        }
        if (endsInput)
            Finish();
        return !endsInput;
    }

    // Ends an unterminated last line.
    void Finish() {
        if (mode_ != Mode::Head || headSize_ != 0)
            EndLine();
    }

private:
    enum class Mode { Head, Copy, Skip };

    // The fast path described at the top of this file, from the start of a line. Returns `end`,
    // or the start of a line for the byte-wise path in Process.
    const char* CopyPlainLines(const char* p, const char* end) {
        const char* const begin = p;
        const char* run = p; // the unchanged bytes not yet passed on start here
        p = IsMark('\n', p, end) ? p : FindMark(p + 1, end); // a line start follows a LF
        for (; p != end; p = FindMark(p, end)) {
            const bool atLineStart = p == begin || p[-1] == '\n';
            if (*p == '\n') {
                if (p != begin && p[-1] == '\r') {
                    ++p;
                    continue; // a CR LF line end
                }
                out_.Append(run, static_cast<std::size_t>(p - run)); // a lone LF: add the CR
                out_.AppendLineEnd();
                run = ++p;
            } else if (*p == '\r') {
                if (p + 1 != end && p[1] == '\n') {
                    ++p;
                    continue;
                }
                // A CR to drop, or one whose LF is in the next block: this line is the
                // byte-wise path's, from its start.
                const char* lineStart = p;
                while (lineStart != run && lineStart[-1] != '\n')
                    --lineStart;
                out_.Append(run, static_cast<std::size_t>(lineStart - run));
                return lineStart;
            } else if (atLineStart) {
                const Kind kind = ClassifyWholeHead(p, end);
                if (kind == Kind::Unknown) {
                    out_.Append(run, static_cast<std::size_t>(p - run));
                    return p;
                }
                if (kind == Kind::Other) {
                    ++p;
                    continue;
                }
                out_.Append(run, static_cast<std::size_t>(p - run));
                WriteReplacement(kind);
                const char* lf = FindByte(p + kHeadSize, end, '\n');
                if (lf == end) {
                    mode_ = Mode::Skip; // the rest of the line is in the next blocks
                    return end;
                }
                if (lf[-1] == '\r') {
                    run = lf - 1; // the CR LF goes out with the next run
                } else {
                    out_.AppendLineEnd();
                    run = lf + 1;
                }
                p = lf + 1;
            } else {
                ++p;
            }
        }
        out_.Append(run, static_cast<std::size_t>(end - run));
        // Unless the block ended with its last line, that line has an unchanged start and no CR
        // so far, so it is a line that can no longer change.
        if (end[-1] != '\n')
            mode_ = Mode::Copy;
        return end;
    }

    // Takes head bytes one at a time, for lines whose head is split by a CR or a block boundary.
    const char* CollectHead(const char* p, const char* end) {
        for (; p < end; ++p) {
            const char c = *p;
            if (c == '\r')
                continue;
            if (c == '\n') {
                EndLine();
                return p + 1;
            }
            head_[headSize_++] = c;
            if (headSize_ > kHeadSize) {
                if (WriteReplacement(head_)) {
                    mode_ = Mode::Skip;
                } else {
                    out_.Append(head_, headSize_);
                    mode_ = Mode::Copy;
                }
                return p + 1;
            }
        }
        return p;
    }

    enum class Kind { Other, AreaHeader, LayerLine, Unknown };

    // What the line at `head` is, or Unknown when the block ends before its sixth byte. A line
    // whose head holds a CR or a LF is not replaced here: it has five characters or fewer, or a
    // CR that FindMark stops at, so the line goes to the byte-wise path.
    static Kind ClassifyWholeHead(const char* head, const char* end) {
        if (static_cast<std::size_t>(end - head) <= kHeadSize)
            return Kind::Unknown;
        const char sixth = head[kHeadSize];
        return sixth == '\r' || sixth == '\n' ? Kind::Other : Classify(head);
    }

    // What a line longer than five characters is, from its first five.
    static Kind Classify(const char* head) {
        const std::uint32_t rest = LowerCaseWord(head + 1);
        if (head[0] == '[' && rest == LowerCaseWord("area"))
            return Kind::AreaHeader;
        if ((head[0] | 0x20) == 'l' && rest == LowerCaseWord("ayer"))
            return Kind::LayerLine;
        return Kind::Other;
    }

    // Four characters as one word, with 'A'..'Z' turned into 'a'..'z' by setting bit 5 of each
    // byte, which maps no other byte onto a lower-case letter: so a word equals that of a
    // lower-case text exactly when the characters match it in any letter case.
    static std::uint32_t LowerCaseWord(const char* text) {
        std::uint32_t word;
        std::memcpy(&word, text, sizeof word);
        return word | 0x20202020u;
    }

    // Writes the new area header or layer line, without its line end.
    void WriteReplacement(Kind kind) {
        char line[32];
        char* end = line;
        if (kind == Kind::AreaHeader) {
            areaNumber_.Increment();
            end = std::copy_n("[Area.", 6, end);
            const std::string_view number = areaNumber_.Text(3);
            end = std::copy(number.begin(), number.end(), end);
            *end++ = ']';
        } else {
            end = std::copy_n("Layer=", 6, end);
            const std::string_view number = areaNumber_.Text(0);
            end = std::copy(number.begin(), number.end(), end);
        }
        out_.Append(line, static_cast<std::size_t>(end - line));
    }

    // Writes the replacement when the head names an area header or layer line.
    bool WriteReplacement(const char* head) {
        const Kind kind = Classify(head);
        if (kind == Kind::Other)
            return false;
        WriteReplacement(kind);
        return true;
    }

    void EndLine() {
        if (mode_ == Mode::Head)
            out_.Append(head_, headSize_); // a line of five characters or fewer, as it stands
        out_.AppendLineEnd();
        StartLine();
    }

    void StartLine() {
        mode_ = Mode::Head;
        headSize_ = 0;
    }

    OutputBuffer& out_;
    Mode mode_ = Mode::Head;
    char head_[kHeadSize + 1] = {};
    std::size_t headSize_ = 0;
    AreaNumber areaNumber_;
};

} // namespace

void RenumberAreas(ByteSource& source, ByteSink& target) {
    OutputBuffer out(target);
    Renumberer renumberer(out);
    const std::unique_ptr<char[]> block(new char[kBlockSize]);
    while (target.WantsMore()) {
        std::size_t size = 0;
        try {
            size = source.Read(block.get(), kBlockSize);
        } catch (...) {
            out.Flush(); // the lines before a failed read stay written
            throw;
        }
        if (size == 0) {
            renumberer.Finish();
            break;
        }
        if (!renumberer.Process(block.get(), block.get() + size))
            break;
    }
    out.Flush();
}

std::string ZeroPadNumber(std::int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}
