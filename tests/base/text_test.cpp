#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/lettercase.h"
#include "base/widetext.h"
#include "support/namedrows.h"

namespace {

struct TextCase {
    const char* name;
    std::wstring input;
    std::wstring expected;
};

class ErrorBoxTextCases : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextCases, FullStopOnlyWhereNeeded) {
    EXPECT_EQ(ErrorBoxText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    , ErrorBoxTextCases,
    testing::Values(TextCase{"Added", L"File not found", L"File not found."},
                    TextCase{"Empty", L"", L""}, TextCase{"EndsInFullStop", L"Done.", L"Done."},
                    TextCase{"EndsInQuote", L"Invalid data type for 'EXE Path'",
                             L"Invalid data type for 'EXE Path'"},
                    TextCase{"EndsInSpace", L"Stream read error ", L"Stream read error "},
                    TextCase{"EndsInBang", L"Oops!", L"Oops!"},
                    TextCase{"EndsInComma", L"a,", L"a,"}, TextCase{"EndsInHyphen", L"a-", L"a-"},
                    TextCase{"EndsInParenthesis", L"I/O error (32)", L"I/O error (32)"},
                    TextCase{"EndsInSlashAboveDot", L"C:\\fs9/", L"C:\\fs9/."},
                    TextCase{"EndsInDigit", L"I/O error 32", L"I/O error 32."},
                    TextCase{"EndsInNonAscii", L"Fehler \u00e4", L"Fehler \u00e4."}),
    RowName);

TEST(CutForMessage, KeepsWhatFitsAndCutsTheRestWithAnEllipsis) {
    EXPECT_EQ(CutForMessage(L""), L"");
    const std::wstring fits(kShownTitleLength, L'a');
    EXPECT_EQ(CutForMessage(fits), fits);
    const std::wstring huge(10'000'000, L'b');
    const std::wstring cut = CutForMessage(huge);
    EXPECT_EQ(cut.size(), kShownTitleLength);
    EXPECT_EQ(cut, std::wstring(kShownTitleLength - 1, L'b') + L"\u2026");
    EXPECT_EQ(CutForMessage(L"Addon Scenery\\LIRF", 5), L"Addo\u2026");
}

TEST(LessIgnoringCase, SortsWithoutRegardToCase) {
    std::vector<std::wstring> names{L"b.cbi", L"_x.cbi", L"A.cbi", L"a1.cbi", L"Z.cbi", L"[.cbi"};
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return LessIgnoringCase(a, b); });
    // Letters fold to small ones, so "_" and "[" (between the capitals and the small letters)
    // sort before every letter.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"[.cbi", L"_x.cbi", L"A.cbi", L"a1.cbi", L"b.cbi",
                                                L"Z.cbi"}));
}

TEST(SameText, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(SameTextIgnoringCase(L"C:\\Program Files\\FS9", L"c:\\program files\\fs9"));
    EXPECT_FALSE(SameTextIgnoringCase(L"C:\\FS9", L"C:\\FS9\\"));
    EXPECT_FALSE(SameTextIgnoringCase(L"\u00c4", L"\u00e4"));
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool utf8;
};

class Utf8Cases : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Cases, TellUtf8FromAsciiAndAnsi) {
    EXPECT_EQ(IsUtf8BeyondAscii(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(, Utf8Cases,
                         testing::Values(Utf8Case{"Ascii", "Title=Zurich\r\n", false},
                                         Utf8Case{"TwoBytes", "Title=Z\xc3\xbcrich", true},
                                         Utf8Case{"ThreeBytes", "\xe6\x9d\xb1\xe4\xba\xac", true},
                                         Utf8Case{"FourBytes", "\xf0\x9f\x9b\xab", true},
                                         Utf8Case{"Ansi", "Title=Z\xfcrich", false},
                                         Utf8Case{"CutShort", "Z\xc3", false},
                                         Utf8Case{"Overlong", "\xc0\xaf", false},
                                         Utf8Case{"Surrogate", "\xed\xa0\x80", false},
                                         Utf8Case{"PastTheLast", "\xf4\x90\x80\x80", false},
                                         Utf8Case{"AnsiThatLooksAlike", "\xc3\xbc\xfc", false}),
                         RowName);

TEST(ToAnsi, WritesWhatTheCodePageHoldsAndRefusesTheRest) {
    std::string ansi;
    EXPECT_TRUE(ToAnsi(L"LSZH Z\u00fcrich \u20ac", ansi));
    EXPECT_EQ(ansi, "LSZH Z\xfcrich \x80");
    EXPECT_EQ(FromAnsi(ansi).substr(0, 11), L"LSZH Z\u00fcrich");
    EXPECT_FALSE(ToAnsi(L"RJTT \u6771\u4eac", ansi)) << "no look-alike, no question mark";
    EXPECT_FALSE(ToAnsi(L"\u0141\u00f3d\u017a", ansi)) << "Polish letters are not in Windows-1252";
}

struct SameNameCase {
    const char* name;
    std::wstring a;
    std::wstring b;
    bool same;
};

class SameNameCases : public testing::TestWithParam<SameNameCase> {};

TEST_P(SameNameCases, FoldEveryLetterAsWindowsFoldsFileNames) {
    EXPECT_EQ(SameNameIgnoringCase(GetParam().a, GetParam().b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    , SameNameCases,
    testing::Values(SameNameCase{"Ascii", L"LSZH Zurich", L"lszh ZURICH", true},
                    SameNameCase{"Latin1", L"LSZH Z\u00fcrich", L"LSZH Z\u00dcRICH", true},
                    SameNameCase{"LatinExtendedA", L"\u0141\u00f3d\u017a", L"\u0142\u00d3D\u0179",
                                 true},
                    SameNameCase{"Greek", L"\u0391\u03b8\u03ae\u03bd\u03b1",
                                 L"\u03b1\u0398\u0389\u039d\u0391", true},
                    SameNameCase{"Cyrillic", L"\u041c\u043e\u0441\u043a\u0432\u0430",
                                 L"\u043c\u041e\u0421\u041a\u0412\u0410", true},
                    SameNameCase{"YWithDiaeresis", L"\u00ff", L"\u0178", true},
                    SameNameCase{"SharpSStaysOneLetter", L"Stra\u00dfe", L"STRASSE", false},
                    SameNameCase{"DotlessINotI", L"\u0131", L"I", false},
                    SameNameCase{"FinalSigmaNotSigma", L"\u03c2", L"\u03a3", false},
                    SameNameCase{"OtherLetters", L"Zurich", L"Z\u00fcrich", false},
                    SameNameCase{"Length", L"a", L"aa", false}),
    RowName);

TEST(ContainsName, InAnyCase) {
    EXPECT_TRUE(ContainsNameIgnoringCase(L"LSZH Z\u00fcrich", L"Z\u00dcR"));
    EXPECT_TRUE(ContainsNameIgnoringCase(L"abc", L""));
    EXPECT_FALSE(ContainsNameIgnoringCase(L"LSZH", L"LSZHX"));
}

// Where there is Windows, the system's own upper case against the table the other builds use.
TEST(FoldNameCase, AgreesWithTheTable) {
    std::wstring text;
    for (const LetterBlock& block : TabledLetterBlocks())
        for (wchar_t c = block.first; c <= block.last && c != 0xFFFF; ++c)
            if (c != 0)
                text += c;
    const std::wstring folded = FoldNameCase(text);
    ASSERT_EQ(folded.size(), text.size());
    int differences = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (folded[i] != TabledUpperCase(text[i]) && ++differences <= 10)
            ADD_FAILURE() << std::hex << "U+" << unsigned(text[i]) << ": the system gives U+"
                          << unsigned(folded[i]) << ", the table U+"
                          << unsigned(TabledUpperCase(text[i]));
}

} // namespace
