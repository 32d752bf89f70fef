#include "scenery/format/renumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "base/error.h"
#include "fuzz/renumber_model.h"
#include "support/memorystreams.h"
#include "support/namedrows.h"

namespace {

std::string Renumber(std::string_view input, size_t pieceSize = SIZE_MAX) {
    StringSource source(input, pieceSize);
    StringSink sink;
    RenumberAreas(source, sink);
    return sink.text;
}

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

std::string Repeat(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Named rows; each is checked with every block boundary the reader can meet.
const Case kCases[] = {
    {"Empty", "", ""},
    {"LfBecomesCrLf", "a\nb\n", "a\r\nb\r\n"},
    {"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
    {"LastLineWithoutEnd", "a\r\nb", "a\r\nb\r\n"},
    {"BlankLinesKept", "\n\r\n\n", "\r\n\r\n\r\n"},
    {"ShortLinesCopied", "[Area\nLayer\n[AREA\n", "[Area\r\nLayer\r\n[AREA\r\n"},
    {"HeadersNumberedInOrder", "[Area.005]\n[Area.005]\n[Area.999]\n",
     "[Area.001]\r\n[Area.002]\r\n[Area.003]\r\n"},
    {"HeaderPrefixAnyCaseAnyRest", "[area.7]\n[AREAS]\n[ArEa.012] ; old\n",
     "[Area.001]\r\n[Area.002]\r\n[Area.003]\r\n"},
    {"LayerTakesItsAreaNumber", "[Area.010]\nLayer=10\nLAYER =3\n[Area.002]\nlayers\nLayer=99\n",
     "[Area.001]\r\nLayer=1\r\nLayer=1\r\n[Area.002]\r\nLayer=2\r\nLayer=2\r\n"},
    {"LayerBeforeAnyHeaderIsZero", "Layer=5\n", "Layer=0\r\n"},
    {"LeadingBlanksNotRecognised", "  Layer=5\n\t[Area.001]\n", "  Layer=5\r\n\t[Area.001]\r\n"},
    {"OtherLinesUntouched", "Title=Ärea 51 [Area.1]\nLocal=Scenery\\World\n",
     "Title=Ärea 51 [Area.1]\r\nLocal=Scenery\\World\r\n"},
    {"HighBytesNotUpperCased", "l\xe1yer=1\n[\xe1rea.1]\n", "l\xe1yer=1\r\n[\xe1rea.1]\r\n"},
    {"CtrlZAfterLineEndEndsInput", "[Area.1]\r\n\x1a[Area.2]\r\n", "[Area.001]\r\n"},
    {"CtrlZInsideLineEndsLineAndInput",
     "Title=A\x1a"
     "B\r\n[Area.1]\r\n",
     "Title=A\r\n"},
    {"CtrlZInsideLongHeaderEndsInput", "[Area.1\x1a]\r\n", "[Area.001]\r\n"},
    {"DoubledCrMakesNoExtraLine", "a\r\r\nb\r\n", "a\r\nb\r\n"},
    {"LoneCrDropped", "one\rtwo\r\n", "onetwo\r\n"},
    {"LoneCrInsideHeadStillMatches", "LA\rYER=5\r\n[Ar\rea.9]\r\n", "Layer=0\r\n[Area.001]\r\n"},
    {"CrOnlyTailIsNoLine", "a\n\r", "a\r\n"},
    {"CrBeforeCtrlZ", "a\r\x1a", "a\r\n"},
    {"SixCharactersAreEnoughToMatch", "LAYERX\n[AREA]\n", "Layer=0\r\n[Area.001]\r\n"},
    // Odd lines amid runs of plain CR LF lines long enough to be skimmed in bulk.
    {"OddLineEndsAmidLongPlainRuns",
     Repeat("Title=plain line\r\n", 8) + "Title=a\rb\r\n[area.9]\nLayer=3\r\r\n" +
         Repeat("Title=plain line\r\n", 8),
     Repeat("Title=plain line\r\n", 8) + "Title=ab\r\n[Area.001]\r\nLayer=1\r\n" +
         Repeat("Title=plain line\r\n", 8)},
};

class RenumberCases : public testing::TestWithParam<Case> {};

TEST_P(RenumberCases, MatchesAtEveryBlockBoundary) {
    const Case& c = GetParam();
    for (const size_t pieceSize : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, SIZE_MAX}) {
        EXPECT_EQ(Renumber(c.input, pieceSize), c.expected) << "pieces of " << pieceSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RenumberCases, testing::ValuesIn(kCases), RowName);

TEST(RenumberAreas, HeadersAreZeroFilledToThreeDigitsAndLayersNever) {
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "[Area.001]\nLayer=1\n";
    const std::string output = Renumber(input);
    EXPECT_TRUE(output.starts_with("[Area.001]\r\nLayer=1\r\n"));
    EXPECT_NE(output.find("\n[Area.010]\r\nLayer=10\r\n"), std::string::npos);
    EXPECT_NE(output.find("\n[Area.100]\r\nLayer=100\r\n"), std::string::npos);
    // The thousandth has four digits: the fill never cuts.
    EXPECT_TRUE(output.ends_with("[Area.999]\r\nLayer=999\r\n[Area.1000]\r\nLayer=1000\r\n"));
}

TEST(RenumberAreas, LongLinesPassWholeAcrossBlocks) {
    // Longer than the transform's own blocks, so a line spans several reads.
    const std::string longTitle = "Title=" + std::string(600 * 1024, 'x');
    const std::string longHeader = "[Area.5" + std::string(600 * 1024, 'y') + "]";
    const std::string input = longTitle + "\n" + longHeader + "\nLayer=" + std::string(1000, '9');
    EXPECT_EQ(Renumber(input), longTitle + "\r\n[Area.001]\r\nLayer=1\r\n");
    EXPECT_EQ(Renumber(input, 4093), longTitle + "\r\n[Area.001]\r\nLayer=1\r\n");
}

// The transform scans a block 16 bytes at a time, each byte with its neighbours, and copies the
// lines between the places that change in one piece. This puts every kind of line that changes,
// and near misses, at every offset from the start of a block and of a 16-byte group, with reads
// cut at every place around them, and checks the result against the plain model.
TEST(RenumberAreas, OddLinesAtEveryOffsetMatchTheModel) {
    const std::string oddLines[] = {
        "[Area.5]\r\n",
        "Layer=7\r\n",
        "lAYER=1\n",
        "[aREA.12]\n",
        "\n",
        "a\rb\r\n",
        "\r\r\n",
        "\rLayer=2\r\n",
        "La\rYER=3\r\n",
        "L\rAYER=5\r\n",
        "[\rArea.7]\n",
        "x\n",
        "Layer=4\r\r\n",
        "La\r\n",
        "[A\r\n",
        "[Area\r\n",
        "Lamp=1\r\n",
        "Layers",
        "\r",
        "Title=x\x1a\r\n",
        "[Area.9" + std::string(40, '9') + "]\r\n",
    };
    const std::string plain = "Title=a line longer than a group\r\n";
    for (const std::string& odd : oddLines) {
        for (size_t shift = 0; shift < 48; ++shift) {
            std::string input = "T";
            input.append(shift, 'x');
            input += "\r\n" + plain + odd + plain + odd + odd + "Title=end";
            const std::string expected = RenumberModel(input);
            for (const size_t pieceSize :
                 {size_t{15}, size_t{16}, size_t{17}, size_t{33}, SIZE_MAX}) {
                ASSERT_EQ(Renumber(input, pieceSize), expected)
                    << testing::PrintToString(odd) << " after " << shift << " bytes, pieces of "
                    << pieceSize;
            }
        }
    }
}

TEST(RenumberAreas, ReadFailureKeepsWhatWasWrittenAndPropagates) {
    class FailingSource : public ByteSource {
    public:
        size_t Read(char* buffer, size_t capacity) override {
            if (served_)
                RaiseIoError(5);
            served_ = true;
            const std::string_view first = "[Area.7]\r\nTitle=x\r\n";
            const size_t size = std::min(capacity, first.size());
            std::memcpy(buffer, first.data(), size);
            return size;
        }

    private:
        bool served_ = false;
    } source;
    StringSink sink;
    try {
        RenumberAreas(source, sink);
        FAIL() << "no error raised";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_EQ(sink.text, "[Area.001]\r\nTitle=x\r\n");
}

TEST(RenumberAreas, StopsReadingOnceTheSinkWantsNoMore) {
    // Takes the first piece of output and then no more, as a comparison that found a difference.
    class SatisfiedSink : public StringSink {
    public:
        bool WantsMore() const override { return text.empty(); }
    } sink;
    class CountingSource : public StringSource {
    public:
        using StringSource::StringSource;
        size_t Read(char* buffer, size_t capacity) override {
            ++reads;
            return StringSource::Read(buffer, capacity);
        }
        int reads = 0;
    };
    const std::string input = Repeat("[Area.7]\r\nTitle=an area\r\nLayer=7\r\n", 100000);
    CountingSource source(input, 64 * 1024);
    RenumberAreas(source, sink);
    EXPECT_LT(source.reads, 10) << "of " << input.size() / (64 * 1024) << " pieces";
    EXPECT_FALSE(sink.text.empty());
    EXPECT_TRUE(Renumber(input).starts_with(sink.text));
}

TEST(ZeroPadNumber, FillsButNeverCuts) {
    const struct {
        std::int64_t value;
        size_t width;
        const char* text;
    } cases[] = {
        {0, 3, "000"},
        {0, 0, "0"},
        {7, 3, "007"},
        {9, 0, "9"},
        {10, 3, "010"},
        {99, 3, "099"},
        {123, 3, "123"},
        {1000, 3, "1000"},
        {42, 0, "42"},
        // Around the powers of ten and the 32-bit limit, where the digits are counted and made
        // differently.
        {999999999, 0, "999999999"},
        {1000000000, 0, "1000000000"},
        {4294967295, 0, "4294967295"},
        {4294967296, 0, "4294967296"},
        {INT64_MAX, 3, "9223372036854775807"},
        {5, 25, "0000000000000000000000005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZeroPadNumber(c.value, c.width), c.text) << c.value << " to " << c.width;
        // The form that writes into the caller's buffer, with a guard byte after the text.
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        const char* end = ZeroPadNumber(c.value, c.width, buffer);
        EXPECT_EQ(std::string_view(buffer, end), c.text) << c.value << " to " << c.width;
        EXPECT_EQ(*end, '#');
    }
}

TEST(IoErrors, NamedByNumber) {
    EXPECT_EQ(IoErrorMessage(2), "File not found");
    EXPECT_EQ(IoErrorMessage(3), "Invalid filename");
    EXPECT_EQ(IoErrorMessage(4), "Too many open files");
    EXPECT_EQ(IoErrorMessage(5), "File access denied");
    EXPECT_EQ(IoErrorMessage(32), "I/O error 32");
    EXPECT_EQ(IoErrorMessage(112), "I/O error 112");
}

} // namespace
