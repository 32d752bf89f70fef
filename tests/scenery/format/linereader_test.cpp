#include "scenery/format/linereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memorystreams.h"
#include "support/namedrows.h"

namespace {

struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

const LineCase kLineCases[] = {
    {"Empty", "", {}},
    {"OneLineWithoutEnd", "Title=a", {"Title=a"}},
    {"EndedLineGivesNoExtraLine", "a\r\n", {"a"}},
    {"LfAndCrLf", "a\nb\r\nc", {"a", "b", "c"}},
    {"EmptyLinesKept", "\n\r\n\n", {"", "", ""}},
    {"DoubledCrBeforeLf", "a\r\r\nb\r\n", {"a", "b"}},
    {"LoneCrDropped", "Lo\rcal=x\r\n", {"Local=x"}},
    {"OnlyACrIsNoLine", "a\n\r", {"a"}},
    {"CtrlZAtLineStartEndsInput", "a\r\n\x1a[Area.002]\r\n", {"a"}},
    {"CtrlZInsideALineEndsIt",
     "ab\x1a"
     "cd\r\nef\r\n",
     {"ab"}},
    {"HighBytesPass", "Title=Caf\xe9\r\n", {"Title=Caf\xe9"}},
    {"LongLine", std::string(200000, 'x') + "\n", {std::string(200000, 'x')}},
};

class LineReaderCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderCases, SplitAsTheRenumberingDoes) {
    // Whole, and a byte at a time so that every line end falls across a read.
    for (const size_t pieceSize : {SIZE_MAX, size_t{1}}) {
        StringSource source(GetParam().input, pieceSize);
        LineReader reader(source);
        std::vector<std::string> lines;
        std::string line;
        while (reader.Next(line))
            lines.push_back(line);
        EXPECT_EQ(lines, GetParam().lines) << "pieces of " << pieceSize;
    }
}

INSTANTIATE_TEST_SUITE_P(, LineReaderCases, testing::ValuesIn(kLineCases), RowName);

} // namespace
