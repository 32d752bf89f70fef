#include "scenery/format/renumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "scenery/format/linerule.h"

// The vector scan needs SSE2, which every Windows build has (the 32-bit one by its compiler
// options). The fuzz replayer leaves it out on purpose, so that the scan's byte loop stays tested.
#if defined(__SSE2__) && !defined(SCENERYSWITCH_BYTEWISE_SCAN)
#define SCENERYSWITCH_VECTOR_SCAN 1
#include <emmintrin.h>
#endif

// How the rewrite runs.
//
// Renumberer::ApplyRule is the rule, byte by byte: a line ends at LF or CR LF, any other CR is
// dropped, a Ctrl-Z ends the input; each line is written with CR LF, and a line whose head
// ClassifyHead names is replaced by the new header or layer line. It keeps its state between
// blocks, so a block may end anywhere, even inside a line's head.
//
// Nearly every line comes out exactly as it went in, CR LF included, so a scanner (FindChange)
// first finds how far the bytes pass unchanged, and they are passed on in one copy. It looks for
// marks, the only places where the output can differ from the input:
//  - a line whose second byte is 'A' or 'a', as in "[AREA" and "LAYER": no other line can be a
//    header or a layer line, short of a CR in its head, which the next point catches;
//  - a CR that no LF follows, which is dropped;
//  - a LF that no CR precedes, which becomes CR LF.
// Where the byte that decides is past the block's end (a CR or a line start in the last byte),
// it stops too. The scanner may stop where nothing changes but never passes a place that
// changes; at its stop the rule takes over until the next line start.

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
constexpr char kLineEnd[] = {'\r', '\n'};

const char* FindByte(const char* begin, const char* end, char byte) {
    const void* found = std::memchr(begin, byte, static_cast<std::size_t>(end - begin));
    return found ? static_cast<const char*>(found) : end;
}

// Whether the scan stops at `p`, whose neighbours are `before` and p[1]. In the last byte before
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
// 16 bytes at once as IsMark tests one; needs p[-1]. Without the vector path it leaves all to
// FindMark's byte loop.
const char* SkipUnmarked(const char* p, const char* end) {
#if SCENERYSWITCH_VECTOR_SCAN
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

// The first mark from `p` on, or `end`. Needs p[-1].
const char* FindMark(const char* p, const char* end) {
    for (p = SkipUnmarked(p, end); p < end; ++p) {
        // Only a CR, a LF or a line start can be a mark; most bytes are none of them.
        const bool mayBeMark = *p == '\r' || *p == '\n' || p[-1] == '\n';
        if (mayBeMark && IsMark(p[-1], p, end))
            break;
    }
    return p;
}

// How far the bytes from `begin`, a line start or a place in a line whose head is settled as no
// header or layer line, pass unchanged. Returns `end`, a line start, or a CR or LF that changes
// in the line `begin` is in or two or more bytes into a later line, whose head is then settled
// too: its second byte was no 'A' or 'a', and no CR came before.
const char* FindChange(const char* begin, const char* end, bool atLineStart) {
    // Before `begin` stands a line end, or a byte of a settled line that is no CR: a CR left at
    // the end of a block has not been written yet, so a LF after it still changes.
    const char* mark =
        IsMark(atLineStart ? '\n' : 'x', begin, end) ? begin : FindMark(begin + 1, end);
    if (mark == end || mark == begin || mark[-1] == '\n')
        return mark;
    const bool secondByte = mark - 1 == begin ? atLineStart : mark[-2] == '\n';
    // Second in its line, a dropped CR leaves the head open: the rule takes the line from its
    // start.
    return secondByte ? mark - 1 : mark;
}

// Writes the decimal digits of `number` backwards from `end`, two at a time.
template <typename Unsigned> void WriteDigits(Unsigned number, char* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930"
        "31323334353637383940414243444546474849505152535455565758596061"
        "6263646566676869707172737475767778798081828384858687888990919293"
        "949596979899";
    for (; number >= 100; number /= 100)
        std::memcpy(end -= 2, kPairs + 2 * (number % 100), 2);
    if (number >= 10)
        std::memcpy(end - 2, kPairs + 2 * number, 2);
    else
        end[-1] = static_cast<char>('0' + number);
}

// Room for the longest replacement line: "[Area." and "]" around the number.
constexpr std::size_t kReplacementSize = 6 + kMaxNumberText + 1;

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
    void AppendLineEnd() {
        std::memcpy(Reserve(sizeof kLineEnd), kLineEnd, sizeof kLineEnd);
        Commit(sizeof kLineEnd);
    }

    // Room for `size` bytes (at most a block) at the end, for a short text written in place with
    // copies of fixed size, which cost less than a call for each; Commit takes the bytes written.
    char* Reserve(std::size_t size) {
        if (size > kBlockSize - used_)
            Flush();
        return data_.get() + used_;
    }
    void Commit(std::size_t size) { used_ += size; }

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

        while (p < end) {
            const bool atLineStart = mode_ == Mode::Head && headSize_ == 0;
            if (atLineStart || mode_ == Mode::Copy) {
                const char* unchanged = FindChange(p, end, atLineStart);
                if (unchanged != p) {
                    out_.Append(p, static_cast<std::size_t>(unchanged - p));
                    if (unchanged[-1] == '\n')
                        StartLine();
                    else
                        mode_ = Mode::Copy;
                    p = unchanged;
                    if (p == end)
                        break;
                }
            }
            p = ApplyRule(p, end);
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
    // In a line's head, collected until it decides; in the rest of a line that stays as it is;
    // or in the rest of a replaced line, which is not written.
    enum class Mode { Head, Copy, Skip };

    // The rule from `p` on, to the next line start, or to where the rest of the line may pass
    // unchanged (its head settled as no header or layer line, or a CR dropped in such a line), or
    // to `end`. Takes at least one byte; returns where it stopped.
    const char* ApplyRule(const char* p, const char* end) {
        switch (mode_) {
        case Mode::Head:
            return TakeHead(p, end);
        case Mode::Copy: {
            const char* text = p;
            while (p < end && *p != '\r' && *p != '\n')
                ++p;
            out_.Append(text, static_cast<std::size_t>(p - text));
            if (p == end)
                return end;
            if (*p == '\n')
                EndLine();
            return p + 1; // a CR is dropped, or part of the line end
        }
        case Mode::Skip:
            p = FindByte(p, end, '\n');
            if (p == end)
                return end;
            EndLine();
            return p + 1;
        }
        return end;
    }

    // Takes the line's head until its kind is known, and writes what that kind asks for.
    const char* TakeHead(const char* p, const char* end) {
        if (headSize_ == 0 && static_cast<std::size_t>(end - p) > kHeadSize) {
            // Read in place where the block holds the head and that is sure to be right: a header
            // or layer line shows its kind in its first five bytes, so only the sixth must be no
            // line break; any other line must have none in all six.
            const auto isLineBreak = [](char c) {
                return c == '\r' || c == '\n';
            };
            const LineKind kind = ClassifyHead(p);
            if (kind != LineKind::Other ? !isLineBreak(p[kHeadSize])
                                        : std::none_of(p, p + kHeadSize + 1, isLineBreak)) {
                TakeKind(kind, p);
                return p + kHeadSize + 1;
            }
        }
        while (headSize_ <= kHeadSize) {
            if (p == end)
                return end;
            const char c = *p++;
            if (c == '\n') {
                EndLine();
                return p;
            }
            if (c != '\r') // a CR is dropped, or part of the line end
                head_[headSize_++] = c;
        }
        TakeKind(ClassifyHead(head_), head_);
        return p;
    }

    // Goes on after the head of a line longer than the head, whose kind is now known.
    void TakeKind(LineKind kind, const char* head) {
        if (kind == LineKind::Other) {
            out_.Append(head, kHeadSize + 1);
            mode_ = Mode::Copy;
        } else {
            WriteReplacement(kind);
            mode_ = Mode::Skip;
        }
    }

    // Writes the new area header or layer line, without its line end.
    void WriteReplacement(LineKind kind) {
        char* const line = out_.Reserve(kReplacementSize);
        char* end = line;
        if (kind == LineKind::AreaHeader) {
            ++areaCounter_;
            numberSize_ =
                static_cast<std::size_t>(ZeroPadNumber(areaCounter_, 3, number_) - number_);
            end = std::copy_n("[Area.", 6, end);
            std::memcpy(end, number_, kMaxNumberText);
            end += numberSize_;
            *end++ = ']';
        } else {
            // The same number without its zero fill; no number but 0 begins with a 0.
            std::size_t fill = 0;
            while (numberSize_ - fill > 1 && number_[fill] == '0')
                ++fill;
            end = std::copy_n("Layer=", 6, end);
            std::memcpy(end, number_ + fill, kMaxNumberText);
            end += numberSize_ - fill;
        }
        out_.Commit(static_cast<std::size_t>(end - line));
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
    // 64 bits, so that no input, however long, makes it overflow.
    std::int64_t areaCounter_ = 0;
    // Its text as the header shows it, made once per area; longer than any, so that the layer line
    // copies a fixed size from after the zero fill.
    char number_[kMaxNumberText + 3] = {'0', '0', '0'};
    std::size_t numberSize_ = 3;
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

char* ZeroPadNumber(std::int64_t value, std::size_t width, char* out) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
        width = width > 0 ? width - 1 : 0;
    }
    // The number of digits from the number of bits (1233 / 4096 is just below log10(2)), then
    // one more where the number reaches the next power of ten.
    static constexpr auto kPowersOfTen = [] {
        std::array<std::uint64_t, 20> powers{};
        std::uint64_t power = 1;
        for (std::uint64_t& each : powers) {
            each = power;
            power *= 10; // wraps after the last, unused
        }
        return powers;
    }();
    const std::size_t bits = static_cast<std::size_t>(std::bit_width(magnitude | 1));
    std::size_t digits = bits * 1233 >> 12;
    digits += (magnitude | 1) >= kPowersOfTen[digits]; // 0 has a digit too
    if (digits < width)
        out = std::fill_n(out, width - digits, '0');
    // From the back, in place; in 32 bits where the number fits, as 64-bit division is a call in
    // the 32-bit build.
    char* const end = out + digits;
    if (magnitude <= UINT32_MAX)
        WriteDigits(static_cast<std::uint32_t>(magnitude), end);
    else
        WriteDigits(magnitude, end);
    return end;
}

std::string ZeroPadNumber(std::int64_t value, std::size_t width) {
    char digits[kMaxNumberText];
    const char* const end = ZeroPadNumber(value, 0, digits);
    const std::size_t size = static_cast<std::size_t>(end - digits);
    std::string text(size < width ? width - size : 0, '0');
    return text.append(digits, size);
}
