#include "scenery/format/layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/namedrows.h"

namespace {

TEST(LayerOrder, ByLayerThenFileOrder) {
    // An area without a number ranks by its position; equal ranks keep the file's order.
    const std::vector<std::optional<std::int64_t>> layers = {4, std::nullopt, 1, 4, -2, 2};
    EXPECT_EQ(LayerOrder(layers), (std::vector<std::size_t>{4, 2, 1, 5, 0, 3}));
    EXPECT_FALSE(InFileOrder(layers));
    EXPECT_TRUE(InFileOrder(std::vector<std::optional<std::int64_t>>{1, 1, std::nullopt, 7}));
    EXPECT_TRUE(InFileOrder({}));
    EXPECT_EQ(MovedByLayerOrder(layers), 6u);
    EXPECT_EQ(MovedByLayerOrder(std::vector<std::optional<std::int64_t>>{2, 1, 3}), 2u);
    EXPECT_EQ(MovedByLayerOrder(std::vector<std::optional<std::int64_t>>{1, 1, 7}), 0u);
}

struct OrderCase {
    const char* name;
    std::string text;
    std::string ordered; // empty: the text as it is
};

const std::string kHead = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";

const OrderCase kOrderCases[] = {
    {"InOrderAsInstallLeavesIt",
     kHead + "[Area.001]\r\nTitle=A\r\nLayer=1\r\n\r\n[Area.002]\r\nTitle=B\r\nLayer=2\r\n", ""},
    {"InOrderWithGapsAndWithoutLayers",
     "[Area.001]\r\nTitle=A\r\nLayer=2\r\n[Area.002]\r\nTitle=B\r\n[Area.003]\r\nLayer=9\r\n", ""},
    // As FS9's own Scenery Library moves an area: by its Layer= value alone.
    {"TwoLayersSwapped",
     kHead + "[Area.001]\r\nTitle=A\r\nLayer=2\r\n\r\n[Area.002]\r\nTitle=B\r\nLayer=1\r\n\r\n",
     kHead + "[Area.002]\r\nTitle=B\r\nLayer=1\r\n\r\n[Area.001]\r\nTitle=A\r\nLayer=2\r\n\r\n"},
    {"ASectionThatIsNoAreaMovesWithTheAreaBeforeIt",
     "[Area.001]\r\nLayer=2\r\n[Other]\r\nx=1\r\n[Area.002]\r\nLayer=1\r\n",
     "[Area.002]\r\nLayer=1\r\n[Area.001]\r\nLayer=2\r\n[Other]\r\nx=1\r\n"},
    {"TheUnendedLastAreaGetsALineEndWhereItMoves", "[Area.001]\r\nLayer=1\r\n[Area.002]\r\nLayer=0",
     "[Area.002]\r\nLayer=0\r\n[Area.001]\r\nLayer=1\r\n"},
    {"LfAloneStaysLfAlone", "[Area.001]\nLayer=1\n[Area.002]\nLayer=0",
     "[Area.002]\nLayer=0\n[Area.001]\nLayer=1\n"},
    {"TheEndMarkAndWhatFollowsStayAtTheEnd",
     "[Area.001]\r\nLayer=5\r\n[Area.002]\r\nLayer=4\r\n\x1a[Area.003]\r\nLayer=1\r\n",
     "[Area.002]\r\nLayer=4\r\n[Area.001]\r\nLayer=5\r\n\x1a[Area.003]\r\nLayer=1\r\n"},
    {"StrayCrsAndOtherBytesKept",
     "[area.7]\r\nTitle=Caf\xe9\rX\r\nlayer = 8\r\n[AREA.9]\nLAYER=3\n",
     "[AREA.9]\nLAYER=3\n[area.7]\r\nTitle=Caf\xe9\rX\r\nlayer = 8\r\n"},
    // Read as every reader reads it: the mark hides no area, and the bytes stay UTF-8.
    {"Utf8WithItsMark",
     "\xef\xbb\xbf[Area.001]\r\nTitle=Z\xc3\xbcrich\r\nLayer=2\r\n[Area.002]\r\nLayer=1\r\n",
     "\xef\xbb\xbf[Area.002]\r\nLayer=1\r\n[Area.001]\r\nTitle=Z\xc3\xbcrich\r\nLayer=2\r\n"},
};

class OrderCases : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderCases, PutTheSectionsInLayerOrder) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(InLayerOrder(c.text), c.ordered.empty() ? c.text : c.ordered);
}

INSTANTIATE_TEST_SUITE_P(, OrderCases, testing::ValuesIn(kOrderCases), RowName);

// A few areas saved as a library: the others go with their bytes, the kept ones stay in the order
// FS9 loads them, and the last kept one ends its line even where it ended the file unended.
TEST(InLayerOrder, KeepsOnlyTheFlaggedAreas) {
    const std::string text = kHead + "[Area.001]\r\nTitle=A\r\nLayer=3\r\n\r\n" +
                             "[Area.002]\r\nTitle=B\r\nLayer=1\r\n\r\n" +
                             "[Area.003]\r\nTitle=C\r\nLayer=2";
    const bool cAndA[] = {true, false, true};
    EXPECT_EQ(InLayerOrder(text, cAndA),
              kHead +
                  "[Area.003]\r\nTitle=C\r\nLayer=2\r\n[Area.001]\r\nTitle=A\r\nLayer=3\r\n\r\n");
    const bool bOnly[] = {false, true, false};
    EXPECT_EQ(InLayerOrder(text, bOnly), kHead + "[Area.002]\r\nTitle=B\r\nLayer=1\r\n\r\n");
    // In order already, every area kept: byte for byte.
    const std::string ordered = kHead + "[Area.001]\r\nLayer=1\r\n[Area.002]\r\nLayer=2";
    const bool all[] = {true, true};
    EXPECT_EQ(InLayerOrder(ordered, all), ordered);
    const bool first[] = {true, false};
    EXPECT_EQ(InLayerOrder(ordered, first), kHead + "[Area.001]\r\nLayer=1\r\n");
}

} // namespace
