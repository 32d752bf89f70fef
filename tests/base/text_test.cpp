#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

} // namespace
