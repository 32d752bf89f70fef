#include "ui/editor/reorder.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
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
    // The shown rows as areas, swapped as the moving ones pass their neighbours; each that passes
    // one comes to stand next to it in the list, and an area the filter hides stays where it is.
    std::vector<std::size_t> shown;
    for (std::size_t row = 0; row < view.rows.size(); ++row)
        shown.push_back(view.AreaOfRow(row));
    const bool up = direction == MoveDirection::Up;
    const std::size_t count = shown.size();
    std::unordered_map<std::size_t, std::size_t> passed; // moving area to the area it passes
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t row = up ? step : count - 1 - step;
        if (!isMoving.contains(shown[row]) || (up && row == 0) || (!up && row + 1 >= count))
            continue;
        const std::size_t next = up ? row - 1 : row + 1;
        if (isMoving.contains(shown[next]))
            continue;
        passed[shown[row]] = shown[next];
        std::swap(shown[row], shown[next]);
    }
    // The areas that pass each one, in list order: above it going up, below it going down.
    std::unordered_map<std::size_t, std::vector<std::size_t>> passing;
    for (const std::size_t area : wanted)
        if (const auto found = passed.find(area); found != passed.end())
            passing[found->second].push_back(area);
    std::vector<std::size_t> list;
    list.reserve(wanted.size());
    for (const std::size_t area : wanted) {
        if (passed.contains(area))
            continue;
        const auto found = passing.find(area);
        if (found != passing.end() && up)
            list.insert(list.end(), found->second.begin(), found->second.end());
        list.push_back(area);
        if (found != passing.end() && !up)
            list.insert(list.end(), found->second.begin(), found->second.end());
    }
    wanted.swap(list);
    return wanted;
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
        // All but the longest run that already stands in the new order move, so that as few
        // sections as possible move.
        const std::vector<bool> staying = LongestIncreasingRun(newIndex);
        std::vector<std::size_t> order(count);
        std::vector<bool> moves(count);
        for (std::size_t index = 0; index < count; ++index) {
            order[index] = wanted[count - 1 - index];
            moves[index] = !staying[index];
        }
        session.Rearrange(order, moves);
        result.clear();
        for (const std::size_t area : moving)
            if (const std::optional<std::size_t> row = session.fileView->RowOfArea(newIndex[area]))
                result.push_back(*row);
        std::sort(result.begin(), result.end());
    });
    return result;
}
