#include "ui/editor/edithistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/namedrows.h"

namespace {

std::string Area(int number, const char* title, int layer, bool active = true) {
    return "[Area." + std::to_string(number) + "]\r\nTitle=" + title +
           "\r\nLayer=" + std::to_string(layer) + "\r\nActive=" + (active ? "TRUE" : "FALSE") +
           "\r\n\r\n";
}

const std::string kText = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n" + Area(1, "A", 1) +
                          Area(2, "B", 2, false) + Area(3, "C", 3) + Area(4, "D", 4);

// A library of four areas, A to D in file order, whose identities are 10 to 13.
struct Library {
    LibraryDocument document{kText, L"Europe.cbi"};
    std::vector<std::uint32_t> ids{10, 11, 12, 13};
    EditHistory history;

    EditedLibrary Edited() { return {document, ids}; }
    std::pair<std::string, std::vector<std::uint32_t>> State() const {
        return {document.Text(), ids};
    }
};

struct StepCase {
    const char* name;
    std::function<void(Library&)> step;
    std::vector<std::uint32_t> ids; // afterwards
};

const StepCase kSteps[] = {
    {"TurningAreasOn",
     [](Library& l) {
         l.history.Do(l.Edited(), ToggleStep(l.document, {0, 1}));
     },
     {10, 11, 12, 13}},
    {"TurningAreasOff",
     [](Library& l) {
         l.history.Do(l.Edited(), ToggleStep(l.document, {0, 2, 3}));
     },
     {10, 11, 12, 13}},
    {"Removing",
     [](Library& l) {
         l.history.Do(l.Edited(), RemoveStep({3, 1}));
     },
     {10, 12}},
    {"MovingABlockToTheTop",
     [](Library& l) {
         const std::size_t order[] = {1, 3, 0, 2};
         l.history.Rearrange(l.Edited(), order, {true, false, true, false});
     },
     {11, 13, 10, 12}},
    {"MovingRowsThatLeaveNoRoomBetweenLayers",
     [](Library& l) {
         const std::size_t order[] = {3, 0, 1, 2};
         l.history.Rearrange(l.Edited(), order, {false, false, false, true});
     },
     {13, 10, 11, 12}},
    {"Appending",
     [](Library& l) {
         l.history.Do(l.Edited(), {{Edit::Kind::Append, 0, 0, false, Area(7, "E", 7), 20},
                                   {Edit::Kind::Append, 0, 0, false, Area(8, "F", 8), 21}});
     },
     {10, 11, 12, 13, 20, 21}},
};

class EditSteps : public testing::TestWithParam<StepCase> {};

// Undo gives back the bytes and identities before a step, and Redo those after it.
TEST_P(EditSteps, UndoAndRedoGiveBackTheBytesAndIdentities) {
    Library library;
    const auto before = library.State();
    GetParam().step(library);
    const auto after = library.State();
    EXPECT_NE(after.first, before.first);
    EXPECT_EQ(after.second, GetParam().ids);
    library.history.Undo(library.Edited());
    EXPECT_EQ(library.State(), before);
    EXPECT_EQ(library.document.Areas(), LibraryDocument(kText, L"Europe.cbi").Areas());
    library.history.Redo(library.Edited());
    EXPECT_EQ(library.State(), after);
    EXPECT_EQ(library.document.Areas(), LibraryDocument(after.first, L"Europe.cbi").Areas());
    EXPECT_FALSE(library.history.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(, EditSteps, testing::ValuesIn(kSteps), RowName);

TEST(EditHistory, SavingKeepsTheStepsAndModifiedFollowsTheSavedPoint) {
    Library library;
    EditHistory& history = library.history;
    history.Do(library.Edited(), RemoveStep({0}));
    history.Do(library.Edited(), ToggleStep(library.document, {0}));
    const auto saved = library.State();
    history.Saved();
    EXPECT_FALSE(history.Modified());
    history.Undo(library.Edited());
    EXPECT_TRUE(history.Modified());
    history.Redo(library.Edited());
    EXPECT_FALSE(history.Modified()) << "back at the saved point";

    // A new step after Undo drops Redo, and with it the way to the saved point; Revert still
    // finds the library as saved.
    history.Undo(library.Edited());
    history.Undo(library.Edited());
    history.Do(library.Edited(), RemoveStep({3}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.Modified());
    history.Revert(library.Edited());
    EXPECT_EQ(library.State(), saved);
    EXPECT_FALSE(history.Modified());
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, AStepThatFailsLeavesTheLibraryAsItWas) {
    Library library;
    library.history.Do(library.Edited(), ToggleStep(library.document, {1}));
    const auto before = library.State();
    // The second section is no area's: the first append is taken back.
    EXPECT_THROW(library.history.Do(library.Edited(),
                                    {{Edit::Kind::Append, 0, 0, false, Area(7, "E", 7), 20},
                                     {Edit::Kind::Append, 0, 0, false, "Title=F\r\n", 21}}),
                 std::invalid_argument);
    EXPECT_EQ(library.State(), before);
    EXPECT_EQ(library.history.Steps(), 1u);
    library.history.Undo(library.Edited());
    EXPECT_EQ(library.document.Text(), kText);
}

} // namespace
