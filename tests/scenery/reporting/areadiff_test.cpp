#include "scenery/reporting/areadiff.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// "a b! c": the keys in order, "!" after one that is off.
struct Areas {
    explicit Areas(const std::wstring& text) {
        std::wistringstream words(text);
        for (std::wstring word; words >> word;)
            keys.push_back(word);
        for (std::wstring& key : keys) {
            const bool off = key.ends_with(L'!');
            if (off)
                key.pop_back();
            areas.push_back({{}, !off});
        }
        for (size_t i = 0; i < keys.size(); ++i)
            areas[i].key = keys[i];
    }
    std::vector<std::wstring> keys;
    std::vector<ComparedArea> areas;
};

struct DiffCase {
    const char* name;
    std::wstring library;
    std::wstring other;
    std::vector<std::wstring> changes; // "+key", "-key", "on key", "off key", ">key"
};

void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.name;
}

const DiffCase kDiffCases[] = {
    {"Same", L"a b! c", L"a b! c", {}},
    {"Empty", L"", L"", {}},
    {"AddedAtTheEnd", L"a b", L"a b c", {L"+c"}},
    {"AddedFirst", L"a b", L"c a b", {L"+c"}},
    {"RemovedInTheMiddle", L"a b c", L"a c", {L"-b"}},
    {"RemovedPlacedBeforeTheNextAreaInPlace", L"x a y b z", L"a n b", {L"-x", L"+n", L"-y", L"-z"}},
    {"TurnedOffAndOn", L"a b c!", L"a b! c", {L"off b", L"on c"}},
    {"OneAreaMovedFar", L"a b c d", L"b c d a", {L">a"}},
    {"AdjacentSwapIsOneMove", L"a b", L"b a", {L">b"}},
    {"ReversedIsAllButOne", L"a b c d", L"d c b a", {L">d", L">c", L">b"}},
    // Of the runs as long, the one that keeps an area in its place: no "moved from 2 to 2".
    {"ReversedThreeKeepTheMiddle", L"a b c", L"c b a", {L">c", L">a"}},
    {"TwoSwappedAroundOneInPlace", L"a b c d e", L"a d c b e", {L">d", L">b"}},
    {"MovedAndTurnedOff", L"a b c", L"c! a b", {L">c", L"off c"}},
    {"FolderNamedTwicePairsInOrder", L"a x a b", L"a b a", {L">b", L"-x"}},
    {"AllNew", L"a", L"b", {L"+b", L"-a"}},
};

class DiffCases : public testing::TestWithParam<DiffCase> {};

TEST_P(DiffCases, FewestChangesInTheOtherOrder) {
    const DiffCase& c = GetParam();
    const Areas library(c.library);
    const Areas other(c.other);
    std::vector<std::wstring> changes;
    for (const AreaChange& change : CompareAreas(library.areas, other.areas)) {
        switch (change.kind) {
        case AreaChange::Kind::Added:
            changes.push_back(L"+" + other.keys[change.other]);
            break;
        case AreaChange::Kind::Removed:
            changes.push_back(L"-" + library.keys[change.library]);
            break;
        case AreaChange::Kind::TurnedOn:
            changes.push_back(L"on " + other.keys[change.other]);
            break;
        case AreaChange::Kind::TurnedOff:
            changes.push_back(L"off " + other.keys[change.other]);
            break;
        case AreaChange::Kind::Moved:
            EXPECT_EQ(library.keys[change.library], other.keys[change.other]);
            changes.push_back(L">" + other.keys[change.other]);
            break;
        }
    }
    EXPECT_EQ(changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(, DiffCases, testing::ValuesIn(kDiffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompareAreas, ARotationOfManyAreasIsOneMove) {
    // Large enough that a quadratic pairing or run would show; the answer is one move.
    std::vector<std::wstring> keys;
    for (int i = 0; i < 50000; ++i)
        keys.push_back(std::to_wstring(i));
    std::vector<ComparedArea> library;
    std::vector<ComparedArea> other;
    for (const std::wstring& key : keys)
        library.push_back({key, true});
    for (size_t i = 1; i <= keys.size(); ++i)
        other.push_back({keys[i % keys.size()], true});
    const std::vector<AreaChange> changes = CompareAreas(library, other);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, AreaChange::Kind::Moved);
    EXPECT_EQ(changes[0].library, 0u);
}

} // namespace
