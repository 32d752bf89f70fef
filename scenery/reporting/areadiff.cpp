#include "scenery/reporting/areadiff.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// For each other area, the library area it pairs with, or kNone: the k-th occurrence of a key in
// one list pairs with its k-th occurrence in the other.
std::vector<std::size_t> Pair(std::span<const ComparedArea> library,
                              std::span<const ComparedArea> other) {
    std::unordered_map<std::wstring_view, std::size_t> first; // the next unpaired occurrence
    first.reserve(library.size());
    std::vector<std::size_t> next(library.size(), kNone); // the occurrence after each
    for (std::size_t i = library.size(); i-- > 0;) {
        const auto [at, isNew] = first.try_emplace(library[i].key, i);
        if (!isNew) {
            next[i] = at->second;
            at->second = i;
        }
    }
    std::vector<std::size_t> partner(other.size(), kNone);
    for (std::size_t j = 0; j < other.size(); ++j) {
        const auto at = first.find(other[j].key);
        if (at == first.end() || at->second == kNone)
            continue;
        partner[j] = at->second;
        at->second = next[at->second];
    }
    return partner;
}

// Marks the other areas whose library indices form a longest increasing run, and among those the
// one that holds the most areas standing at the same index in both lists, so that no area is told
// as moved from a place to that same place while another move goes untold. With a Fenwick tree of
// the best run ending at each library index: O(n log n).
std::vector<bool> LongestRunInOrder(const std::vector<std::size_t>& partner,
                                    std::size_t libraryCount) {
    struct Run {
        std::size_t length = 0;
        std::size_t samePlace = 0;
        std::size_t last = kNone; // the other index that ends it
        // Else the run that ends later, as the areas that moved are then the earlier ones.
        bool operator<(const Run& other) const {
            if (length != other.length)
                return length < other.length;
            if (samePlace != other.samePlace)
                return samePlace < other.samePlace;
            return last + 1 < other.last + 1; // kNone, no run, below any
        }
    };
    std::vector<Run> tree(libraryCount + 1);
    std::vector<std::size_t> before(partner.size(), kNone); // the run's previous other index
    for (std::size_t j = 0; j < partner.size(); ++j) {
        const std::size_t i = partner[j];
        if (i == kNone)
            continue;
        Run best;
        for (std::size_t k = i; k > 0; k -= k & (~k + 1)) // the library indices below i
            if (best < tree[k])
                best = tree[k];
        before[j] = best.last;
        const Run run{best.length + 1, best.samePlace + (i == j ? 1 : 0), j};
        for (std::size_t k = i + 1; k <= libraryCount; k += k & (~k + 1))
            if (tree[k] < run)
                tree[k] = run;
    }
    Run best;
    for (std::size_t k = libraryCount; k > 0; k -= k & (~k + 1))
        if (best < tree[k])
            best = tree[k];
    std::vector<bool> inRun(partner.size(), false);
    for (std::size_t j = best.last; j != kNone; j = before[j])
        inRun[j] = true;
    return inRun;
}

} // namespace

std::vector<bool> LongestIncreasingRun(std::span<const std::size_t> values) {
    std::vector<std::size_t> tails;                        // indices ending each length
    std::vector<std::size_t> before(values.size(), kNone); // the run's previous index
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (values[j] == kNone)
            continue;
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), values[j],
            [&](std::size_t tail, std::size_t value) { return values[tail] < value; });
        if (at != tails.begin())
            before[j] = *(at - 1);
        if (at == tails.end())
            tails.push_back(j);
        else
            *at = j;
    }
    std::vector<bool> inRun(values.size(), false);
    for (std::size_t j = tails.empty() ? kNone : tails.back(); j != kNone; j = before[j])
        inRun[j] = true;
    return inRun;
}

std::vector<AreaChange> CompareAreas(std::span<const ComparedArea> library,
                                     std::span<const ComparedArea> other) {
    const std::vector<std::size_t> partner = Pair(library, other);
    const std::vector<bool> inRun = LongestRunInOrder(partner, library.size());
    std::vector<bool> paired(library.size(), false);
    for (const std::size_t i : partner)
        if (i != kNone)
            paired[i] = true;

    std::vector<AreaChange> changes;
    std::size_t removedUpTo = 0; // library areas before this one are told
    const auto tellRemoved = [&](std::size_t end) {
        for (; removedUpTo < end; ++removedUpTo)
            if (!paired[removedUpTo])
                changes.push_back({AreaChange::Kind::Removed, removedUpTo, kNone});
    };
    for (std::size_t j = 0; j < other.size(); ++j) {
        const std::size_t i = partner[j];
        if (i == kNone) {
            changes.push_back({AreaChange::Kind::Added, kNone, j});
            continue;
        }
        if (inRun[j])
            tellRemoved(i);
        else
            changes.push_back({AreaChange::Kind::Moved, i, j});
        if (library[i].active != other[j].active)
            changes.push_back(
                {other[j].active ? AreaChange::Kind::TurnedOn : AreaChange::Kind::TurnedOff, i, j});
    }
    tellRemoved(library.size());
    return changes;
}
