#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// What the comparison needs of an area: its identity (AreaKey) and whether it is on.
struct ComparedArea {
    std::wstring_view key;
    bool active = true;
};

// Marks the values that form a longest strictly increasing run, in O(n log n); a value of
// SIZE_MAX stands for none and is in no run. The rest is the fewest that must move for all to
// stand in order.
std::vector<bool> LongestIncreasingRun(std::span<const std::size_t> values);

// One difference between a library and another list of areas.
struct AreaChange {
    enum class Kind {
        Added,     // only in the other list
        Removed,   // only in the library
        TurnedOn,  // off in the library, on in the other
        TurnedOff, // on in the library, off in the other
        Moved,     // in another place among the areas both hold
    };
    Kind kind;
    std::size_t library; // the area's index in the library; Added: none
    std::size_t other;   // its index in the other list; Removed: none
};

// The differences in the other list's order, each area that only the library holds placed before
// the next area that stays where it was. An area counts as moved when it is outside the longest
// run of common areas in the same order: the fewest moves that explain the new order; of several
// such runs, the one that keeps the most areas at their index. A key named twice pairs its
// occurrences in order. O(n log n) in the number of areas.
std::vector<AreaChange> CompareAreas(std::span<const ComparedArea> library,
                                     std::span<const ComparedArea> other);
