#include "scenery/format/decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memorystreams.h"

namespace {

// Everything a reader may ask of a file's bytes, on one line.
struct FormCase {
    const char* name;
    std::string bytes;
    std::string text; // the ANSI text every reader reads
    bool utf8;
    bool mark;
    char32_t unconvertible = 0;
    std::uint64_t line = 0; // of the unconvertible character, or the first line that is no UTF-8
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

const FormCase kFormCases[] = {
    {"Ascii", "[Area.001]\r\nTitle=A\r\n", "[Area.001]\r\nTitle=A\r\n", false, false},
    {"Ansi", "Title=Z\xfcrich\r\n", "Title=Z\xfcrich\r\n", false, false},
    {"Mark", "\xef\xbb\xbf[Area.001]\r\n", "[Area.001]\r\n", true, true},
    {"MarkAlone", "\xef\xbb\xbf", "", true, true},
    {"Utf8", "Title=Z\xc3\xbcrich \xe2\x82\xac\r\n", "Title=Z\xfcrich \x80\r\n", true, false},
    // The five bytes code page 1252 leaves unassigned come back as themselves.
    {"UnassignedControls", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d", "\x81\x8d\x8f\x90\x9d", true,
     false},
    {"NoAnsiForm", "a\r\nb\xc3\xa9\r\n\xe2\x86\x92\xf0\x9f\x98\x80\n", "a\r\nb\xe9\r\n??\n", true,
     false, 0x2192, 3},
    {"AControlWithoutAnsiForm", "\xc2\x80", "?", true, false, 0x80, 1},
    // Not UTF-8 after all: read as ANSI, as before.
    {"AnsiThatLooksHalfUtf8", "\xc3\xbc and \xfc", "\xc3\xbc and \xfc", false, false},
    {"CutSequence", "Z\xc3", "Z\xc3", false, false},
    {"Overlong", "\xc0\xaf", "\xc0\xaf", false, false},
    {"Surrogate", "\xed\xa0\x80", "\xed\xa0\x80", false, false},
    // With the mark, two encodings in one file.
    {"MarkThenAnsi", "\xef\xbb\xbfTitle=A\r\nTitle=Z\xfcrich\r\n", "Title=A\r\nTitle=Z\xfcrich\r\n",
     true, true, 0, 2},
    {"MarkThenCutSequence", "\xef\xbb\xbf\r\n\nZ\xc3", "\r\n\nZ\xc3", true, true, 0, 3},
};

class TextFormCases : public testing::TestWithParam<FormCase> {};

TEST_P(TextFormCases, AreReadTheSameWayInAnyPieces) {
    const FormCase& c = GetParam();
    const TextForm form = SurveyText(c.bytes);
    EXPECT_EQ(form.utf8, c.utf8);
    EXPECT_EQ(form.utf8Mark, c.mark);
    EXPECT_EQ(form.unconvertible, c.unconvertible);
    EXPECT_EQ(form.unconvertible != 0 ? form.unconvertibleLine : form.malformedLine, c.line);
    EXPECT_EQ(DescribeUnreadableText(form, L"x.cbi").empty(), c.line == 0);

    EXPECT_EQ(DecodeSceneryText(c.bytes).text, c.text);
    for (const size_t piece : {size_t(1), size_t(2), size_t(5), SIZE_MAX}) {
        TextSurvey survey;
        for (size_t at = 0; at < c.bytes.size(); at += piece)
            survey.Take(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
        EXPECT_EQ(survey.Finish(), form) << "in pieces of " << piece;

        StringSource bytes(c.bytes, piece);
        DecodingSource text(bytes, form);
        std::string read;
        char buffer[3];
        while (const size_t got = text.Read(buffer, sizeof buffer))
            read.append(buffer, got);
        EXPECT_EQ(read, c.text) << "in pieces of " << piece;
    }
    // A file that can be read turns back into its own bytes.
    if (c.line == 0) {
        EXPECT_EQ(EncodeText(c.text, form), c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(, TextFormCases, testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextForms, EveryAnsiByteIsOneCharacterBothWays) {
    std::string every;
    for (int byte = 1; byte < 256; ++byte)
        every += char(byte);
    const TextForm utf8{.utf8 = true};
    const std::string bytes = EncodeText(every, utf8);
    EXPECT_EQ(SurveyText(bytes), utf8);
    EXPECT_EQ(DecodeSceneryText(bytes).text, every);
}

TEST(TextForms, RefusalsNameTheCharacterAndTheLine) {
    EXPECT_EQ(DescribeUnreadableText(SurveyText("a\n\n\xe6\x9d\xb1"), L"Tokyo.cbi"),
              L"Tokyo.cbi is UTF-8 text holding \"\u6771\" (U+6771) in line 3, a character that "
              L"ANSI text (code page 1252), which FS9 reads, cannot hold; replace it in a text "
              L"editor");
    EXPECT_EQ(DescribeUnreadableText(SurveyText("\xef\xbb\xbf\nZ\xfc"), L"Mixed.cbi"),
              L"Mixed.cbi starts with a UTF-8 byte-order mark, but line 2 is no UTF-8 text: the "
              L"file mixes two encodings; correct that line in a text editor");
}

} // namespace
