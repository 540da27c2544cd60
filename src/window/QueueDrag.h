#pragma once
// Dragging rows of the queue to reorder it: the selected rows move live with the mouse, each by
// exchanges with its neighbour (Group::SwapOrder), and dragging past the top or bottom edge
// moves them one row per mouse move. Pure; the view asks and then applies the plan.
#include <cstdint>
#include <utility>
#include <vector>

struct DragPlan {
    struct Move {
        int64_t from = 0;
        int64_t to = 0;
    };
    // Rows exchanged one pair after another (r, r + 1 or r - 1), in order.
    std::vector<std::pair<int64_t, int64_t>> swaps;
    // The selected rows that moved, in the order they moved: deselect `from`, select `to`.
    std::vector<Move> moves;
};

// The row the drag points at: the row under the mouse; below the rows, the row one page below
// the top row; above them, the row above the top row. -1 when there is none (the step ends).
int64_t DragTarget(int64_t hitRow, bool belowRows, bool aboveRows, int64_t topRow, int64_t perPage);

// Moves each selected row (ascending) by `delta` rows: from the last to the first when moving
// down, from the first to the last when moving up. A row whose place would leave the list
// (`count` rows) ends the moving, so when the leading row cannot go the whole way none moves.
DragPlan PlanDrag(const std::vector<int64_t>& selected, int64_t delta, int64_t count);
