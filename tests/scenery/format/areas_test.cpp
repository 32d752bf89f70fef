#include "scenery/format/areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "support/memorystreams.h"

namespace {

std::vector<SceneryArea> AllAreas(AreaReader& reader) {
    std::vector<SceneryArea> areas;
    SceneryArea area;
    while (reader.Next(area))
        areas.push_back(area);
    return areas;
}

// What a test compares of an area: its text, place and state on one line.
std::string Summary(const SceneryArea& area) {
    return std::to_string(area.position) + " " + area.header + " title=" + area.title +
           " local=" + area.local + (area.active ? "" : " off") +
           (area.layer ? " layer=" + std::to_string(*area.layer) : "") + " lines " +
           std::to_string(area.firstLine) + "-" + std::to_string(area.lastLine);
}

TEST(AreaReader, ReadsAreasAsTheRenumberingSplitsLines) {
    // Keys in any case with blanks, LF and CR LF, a stray CR inside a key, a section that is no
    // area, a blank line inside an area, a header of another spelling, and a Ctrl-Z in a title.
    const std::string text = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
                             "[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\n"
                             "Layer=1\r\nActive=TRUE\r\n\r\n"
                             "[area.7]\ntitle = Addon Airport \nLOCAL=Addon Scenery\\EGLL\\\n"
                             "ACTIVE= false\nLAYER = 12x\n"
                             "[Other]\nTitle=not an area\n"
                             "[AREA.003]\r\nTi\rtle=No folder\r\n"
                             "[Area.004]\r\nTitle=Ro\x1a"
                             "me\r\nLocal=Addon Scenery\\LIRF\r\n";
    for (const size_t pieceSize : {SIZE_MAX, size_t{1}}) {
        StringSource source(text, pieceSize);
        AreaReader reader(source);
        std::vector<std::string> areas;
        for (const SceneryArea& area : AllAreas(reader))
            areas.push_back(Summary(area));
        const std::vector<std::string> expected = {
            "1 [Area.001] title=Default Terrain local=Scenery\\World layer=1 lines 4-9",
            "2 [area.7] title=Addon Airport local=Addon Scenery\\EGLL\\ off layer=12 lines 10-14",
            "3 [AREA.003] title=No folder local= lines 17-18",
            "4 [Area.004] title=Ro local= lines 19-20",
        };
        EXPECT_EQ(areas, expected) << "pieces of " << pieceSize;
        const LibraryFacts& facts = reader.Finish();
        EXPECT_EQ(facts.areas, 4);
        EXPECT_EQ(facts.activeAreas, 3);
        EXPECT_EQ(facts.highestNumber, 7u);
        EXPECT_EQ(facts.endMarkLine, 20u);
        EXPECT_EQ(facts.endMarkArea, 4);
        EXPECT_TRUE(facts.textAfterEndMark);
    }
}

// Serves its text in one read and fails any read after that.
class OneReadSource : public ByteSource {
public:
    explicit OneReadSource(std::string text) : text_(std::move(text)) {}
    size_t Read(char* buffer, size_t capacity) override {
        if (read_)
            throw Error("read past what was needed");
        read_ = true;
        const size_t size = std::min(capacity, text_.size());
        text_.copy(buffer, size);
        return size;
    }

private:
    std::string text_;
    bool read_ = false;
};

TEST(AreaReader, StopsReadingWhereTheCallerStops) {
    OneReadSource source("[Area.001]\r\nTitle=First\r\n[Area.002]\r\nTitle=Second\r\n");
    AreaReader reader(source);
    SceneryArea area;
    ASSERT_TRUE(reader.Next(area));
    EXPECT_EQ(area.title, "First"); // told by the next header, with no read past it
}

struct FactsCase {
    const char* name;
    std::string text;
    std::wstring problem; // DescribeNonLibrary for "x.cbi"
    bool utf8 = false;    // read as UTF-8
};

void PrintTo(const FactsCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kArea = "[Area.001]\r\nTitle=A\r\nLocal=Addon Scenery\\A\r\n";

const FactsCase kFactsCases[] = {
    {"Library", kArea, L""},
    {"Empty", "", L"x.cbi is empty: a scenery library holds at least one [Area] section"},
    {"Utf16", std::string("\xff\xfe[\0A\0", 6),
     L"x.cbi is saved as Unicode (UTF-16); save it as ANSI text"},
    {"Utf16BigEndian", std::string("\xfe\xff\0[", 4),
     L"x.cbi is saved as Unicode (UTF-16); save it as ANSI text"},
    {"Program", std::string("MZ\x90\0\x03\0", 6) + kArea,
     L"x.cbi is no text file: it holds NUL bytes"},
    {"NulLate", kArea + std::string(1, '\0'), L"x.cbi is no text file: it holds NUL bytes"},
    {"CtrlZInATitle",
     kArea + "[Area.002]\r\nTitle=B\x1a"
             "C\r\n[Area.003]\r\nTitle=D\r\n[area.4]\r\n",
     L"x.cbi has an end-of-file mark (Ctrl-Z) in line 5, inside area 2: 2 areas after it would "
     L"be lost; remove the mark in a text editor"},
    {"CtrlZBeforeAHeader", kArea + "\x1a[Area.002]\r\n",
     L"x.cbi has an end-of-file mark (Ctrl-Z) in line 4, inside area 1: 1 area after it would be "
     L"lost; remove the mark in a text editor"},
    {"CtrlZBeforeOtherText", "[General]\r\n\x1aTitle\r\n" + kArea,
     L"x.cbi has an end-of-file mark (Ctrl-Z) in line 2: 1 area after it would be lost; remove "
     L"the mark in a text editor"},
    {"CtrlZBeforeText", kArea + "\x1a\r\nx",
     L"x.cbi has an end-of-file mark (Ctrl-Z) in line 4, inside area 1: the text after it would "
     L"be lost; remove the mark in a text editor"},
    {"CtrlZEndMark", kArea + "\x1a", L""},
    {"CtrlZEndMarkWithLineEndsAndAnother", kArea + "\x1a\r\n\n\x1a", L""},
    {"NoArea", "[General]\r\nTitle=FS9 World Scenery\r\n", L"x.cbi holds no [Area] section"},
    {"OnlyAnAreaAfterTheMark", "\x1a" + kArea,
     L"x.cbi has an end-of-file mark (Ctrl-Z) in line 1: 1 area after it would be lost; remove "
     L"the mark in a text editor"},
    {"CrOnlyLineEnds", "[General]\rTitle=FS9\r\r[Area.001]\rTitle=A\r[Area.002]\rTitle=B\r",
     L"x.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 reads as one long "
     L"line; save it with Windows line ends (CR LF)"},
    {"CrOnlyFromTheFirstLine", "[Area.001]\rTitle=A\r[Area.002]\rTitle=B",
     L"x.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 reads as one long "
     L"line; save it with Windows line ends (CR LF)"},
    // A single CR LF lets the file pass for one with Windows line ends.
    {"LoneCrHidesAHeader", kArea + "Layer=1\r[Area.002]\rTitle=B\r\nLocal=B\r\n",
     L"x.cbi has line ends of CR alone (old Mac text) in line 4, which FS9 reads as one long "
     L"line; save it with Windows line ends (CR LF)"},
    {"LoneCrHidesTheFirstHeader", "[General]\r[Area.001]\r\nTitle=A\r\n",
     L"x.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 reads as one long "
     L"line; save it with Windows line ends (CR LF)"},
    {"DoubledCrHidesNothing", "[General]\r\r\n[Area.001]\r\nTitle=A\r\n", L""},
    {"StrayCrsInALibrary", "[Area.001]\r\nTitle=A\rB\r\n", L""},
    {"Utf8MarkIsNoProblem", "\xef\xbb\xbf" + kArea, L"", true},
    {"Utf8WithoutMark", kArea + "Title=Z\xc3\xbcrich\r\n", L"", true},
    {"Utf8WithoutAnsiForm", kArea + "Title=Z\xc3\xbcrich\r\n\r\nTitle=A \xe2\x86\x92 B\r\n",
     L"x.cbi is UTF-8 text holding \"\u2192\" (U+2192) in line 6, a character that ANSI text "
     L"(code page 1252), which FS9 reads, cannot hold; replace it in a text editor",
     true},
    {"MarkBeforeAnsi", "\xef\xbb\xbf" + kArea + "Title=Z\xfcrich\r\n",
     L"x.cbi starts with a UTF-8 byte-order mark, but line 4 is no UTF-8 text: the file mixes two "
     L"encodings; correct that line in a text editor",
     true},
    {"AnsiBeyondAscii", kArea + "Title=Z\xfcrich\r\n", L""},
};

class LibraryFactsCases : public testing::TestWithParam<FactsCase> {};

TEST_P(LibraryFactsCases, TellLibrariesFromOtherFiles) {
    const FactsCase& c = GetParam();
    // Read as every reader reads a file, every mark and line end across reads.
    StringSource bytes(c.text, 3);
    TextSurvey survey;
    char block[3];
    while (const size_t got = bytes.Read(block, sizeof block))
        survey.Take(block, got);
    const TextForm form = survey.Finish();
    EXPECT_EQ(form, SurveyText(c.text));
    StringSource again(c.text, 3);
    DecodingSource text(again, form);
    AreaReader reader(text, form);
    const LibraryFacts& facts = reader.Finish();
    EXPECT_EQ(DescribeNonLibrary(facts, L"x.cbi"), c.problem);
    EXPECT_EQ(facts.form.utf8, c.utf8);
    EXPECT_EQ(facts.size, DecodeSceneryText(c.text).text.size());
}

INSTANTIATE_TEST_SUITE_P(, LibraryFactsCases, testing::ValuesIn(kFactsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AreaReader, FactsForAddingAtTheEnd) {
    struct EndCase {
        std::string text;
        std::uint64_t contentSize;
        bool contentEnded;
        bool lastLineEmpty;
    };
    const EndCase cases[] = {
        {kArea, kArea.size(), true, false},
        {kArea + "\r\n", kArea.size() + 2, true, true},
        {kArea + "Layer=1", kArea.size() + 7, false, false},
        {kArea + "\x1a\r\n", kArea.size(), true, false},
        {kArea + "\r\n\x1a", kArea.size() + 2, true, true},
    };
    for (const EndCase& c : cases) {
        StringSource source(c.text);
        AreaReader reader(source);
        const LibraryFacts& facts = reader.Finish();
        EXPECT_EQ(facts.contentSize, c.contentSize) << c.text;
        EXPECT_EQ(facts.contentEnded, c.contentEnded) << c.text;
        EXPECT_EQ(facts.lastLineEmpty, c.lastLineEmpty) << c.text;
    }
}

TEST(AreaKeys, OneFolderHowEverItIsSpelled) {
    for (const wchar_t* sim : {L"C:\\FS9", L"c:\\fs9\\", L"C:/Games/../FS9", L"C:\\FS9. "}) {
        const AreaKeys keys(sim);
        const std::wstring key = keys.Of(L"Addon Scenery\\LIRF", L"Rome");
        EXPECT_EQ(key, L"C:\\FS9\\ADDON SCENERY\\LIRF");
        // Every letter in any case and the dots and spaces that end a part, as Windows reads them.
        for (const wchar_t* local :
             {L"addon scenery\\lirf", L"Addon Scenery\\LIRF\\", L"C:\\fs9\\Addon Scenery\\LIRF",
              L"Addon Scenery/Other/../LIRF", L".\\ADDON SCENERY\\LIRF",
              L"Addon Scenery\\\\LIRF\\\\", L"\\FS9\\Addon Scenery\\LIRF", L"Addon Scenery\\LIRF.",
              L"Addon Scenery\\LIRF .\\", L"Addon Scenery. \\LIRF", L"Addon Scenery\\LIRF  "})
            EXPECT_EQ(keys.Of(local, L"Other title"), key) << local;
        EXPECT_NE(keys.Of(L"Addon Scenery\\LIRF2", L"Rome"), key);
        EXPECT_NE(keys.Of(L"Addon Scenery\\LI RF", L"Rome"), key);
        EXPECT_EQ(keys.Of(L"D:\\Scenery\\X\\", L""), L"D:\\SCENERY\\X");
        EXPECT_EQ(keys.Of(L"Addon Scenery\\LSZH Z\u00fcrich", L""),
                  keys.Of(L"ADDON SCENERY\\LSZH Z\u00dcRICH", L""));
        EXPECT_EQ(
            keys.Of(L"\u0391\u03b8\u03ae\u03bd\u03b1\\\u041c\u043e\u0441\u043a\u0432\u0430", L""),
            keys.Of(L"\u0391\u0398\u0389\u039d\u0391\\\u041c\u041e\u0421\u041a\u0412\u0410", L""))
            << "Greek and Cyrillic";
        // Without Local= an area is known by its title, in any case, never as a folder.
        EXPECT_EQ(keys.Of(L"", L"Rome"), keys.Of(L"", L"ROME"));
        EXPECT_EQ(keys.Of(L"", L"LSZH Z\u00fcrich"), keys.Of(L"", L"LSZH Z\u00dcRICH"));
        EXPECT_NE(keys.Of(L"", L"Rome."), keys.Of(L"", L"Rome")) << "a title is no path";
        EXPECT_NE(keys.Of(L"", L"Rome"), keys.Of(L"", L"Paris"));
        EXPECT_NE(keys.Of(L"", L"C:\\FS9\\Rome"), keys.Of(L"Rome", L""));
    }
}

} // namespace
