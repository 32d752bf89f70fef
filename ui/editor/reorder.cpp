#include "ui/editor/reorder.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_set>

#include "scenery/reporting/areadiff.h"
#include "ui/editor/editorsession.h"

namespace {

// The list order (areas, top first) once `moving` (areas, in list order) has moved.
std::vector<std::size_t> PlanMove(const FileView& view, const std::vector<std::size_t>& moving,
                                  MoveDirection direction, std::size_t beforeRow) {
    const std::unordered_set<std::size_t> isMoving(moving.begin(), moving.end());
    std::vector<std::size_t> wanted = view.ListOrder();
    if (direction == MoveDirection::Drop) {
        // Above the first row from `beforeRow` on that does not move, else at the bottom.
        std::optional<std::size_t> anchor;
        for (std::size_t row = beforeRow; row < view.rows.size() && !anchor; ++row)
            if (!isMoving.contains(view.AreaOfRow(row)))
                anchor = view.AreaOfRow(row);
        std::erase_if(wanted, [&](std::size_t area) { return isMoving.contains(area); });
        const auto at = anchor ? std::find(wanted.begin(), wanted.end(), *anchor) : wanted.end();
        wanted.insert(at, moving.begin(), moving.end());
        return wanted;
    }
    // The shown rows as areas, swapped as the moving ones pass their neighbours; an area the
    // filter hides stays where it is.
    std::vector<std::size_t> shown;
    for (std::size_t row = 0; row < view.rows.size(); ++row)
        shown.push_back(view.AreaOfRow(row));
    const bool up = direction == MoveDirection::Up;
    const std::size_t count = shown.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t row = up ? step : count - 1 - step;
        if (!isMoving.contains(shown[row]) || (up && row == 0) || (!up && row + 1 >= count))
            continue;
        const std::size_t next = up ? row - 1 : row + 1;
        if (isMoving.contains(shown[next]))
            continue;
        wanted.erase(std::find(wanted.begin(), wanted.end(), shown[row]));
        const auto anchor = std::find(wanted.begin(), wanted.end(), shown[next]);
        wanted.insert(up ? anchor : anchor + 1, shown[row]);
        std::swap(shown[row], shown[next]);
    }
    return wanted;
}

// The moves that rearrange the file so that each area gets its index in `newIndex`. All but the
// longest run that already stands in the new order move, so that as few sections as possible
// move.
std::vector<Edit> Rearrangement(const std::vector<std::size_t>& newIndex,
                                const std::vector<std::size_t>& wanted) {
    const std::size_t count = newIndex.size();
    const std::vector<bool> staying = LongestIncreasingRun(newIndex);
    // `current` holds the areas as they were numbered before the move, in file order.
    std::vector<std::size_t> current(count);
    std::iota(current.begin(), current.end(), std::size_t(0));
    std::vector<Edit> step;
    const auto move = [&](std::size_t area, std::size_t to) {
        const auto from =
            std::size_t(std::find(current.begin(), current.end(), area) - current.begin());
        if (from == to)
            return;
        step.push_back({Edit::Kind::Move, from, to, false, {}, 0});
        current.erase(current.begin() + std::ptrdiff_t(from));
        current.insert(current.begin() + std::ptrdiff_t(to), area);
    };
    // First every moving area to the end, then each to its place from the bottom up: the others
    // are then always where the wanted order has them.
    for (std::size_t area = 0; area < count; ++area)
        if (!staying[area])
            move(area, count - 1);
    for (std::size_t index = 0; index < count; ++index)
        if (!staying[wanted[count - 1 - index]])
            move(wanted[count - 1 - index], index);
    return step;
}

} // namespace

std::vector<std::size_t> MoveRows(EditorSession& session, const std::vector<std::size_t>& rows,
                                  MoveDirection direction, std::size_t beforeRow) {
    std::vector<std::size_t> result = rows;
    Guarded(session, [&] {
        if (!session.Editable())
            return;
        const std::vector<std::size_t> moving = session.AreasOfRows(rows);
        if (moving.empty())
            return;
        // `wanted` is the list, top first; the file holds it bottom first.
        const std::vector<std::size_t> wanted =
            PlanMove(*session.fileView, moving, direction, beforeRow);
        const std::size_t count = wanted.size();
        std::vector<std::size_t> newIndex(count);
        for (std::size_t index = 0; index < count; ++index)
            newIndex[wanted[count - 1 - index]] = index;
        session.Change(Rearrangement(newIndex, wanted));
        result.clear();
        for (const std::size_t area : moving)
            if (const std::optional<std::size_t> row = session.fileView->RowOfArea(newIndex[area]))
                result.push_back(*row);
        std::sort(result.begin(), result.end());
    });
    return result;
}
