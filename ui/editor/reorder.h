#pragma once

#include <cstddef>
#include <vector>

class EditorSession;

enum class MoveDirection { Up, Down, Drop };

// Moves the areas of `rows` of the shown library, keeping their order: each one row up or down
// past the next shown row that does not move, or all above the row `beforeRow` (past the last
// row: to the bottom). Returns the rows where they stand afterwards, or `rows` when nothing
// moved.
std::vector<std::size_t> MoveRows(EditorSession& session, const std::vector<std::size_t>& rows,
                                  MoveDirection direction, std::size_t beforeRow);
