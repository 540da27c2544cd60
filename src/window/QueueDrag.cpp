/*
 * Plans one step of a queue drag: DragTarget picks the row pointed at, and PlanDrag turns a shift
 * of the selection into neighbour swaps and selection moves for the view to apply.
 */
#include "window/QueueDrag.h"

#include <cstddef>

int64_t DragTarget(int64_t hitRow, bool belowRows, bool aboveRows, int64_t topRow, int64_t perPage) {
    if (hitRow >= 0) return hitRow;
    if (belowRows) return topRow + perPage;
    if (aboveRows) return topRow - 1;
    return -1;
}

DragPlan PlanDrag(const std::vector<int64_t>& selected, int64_t delta, int64_t count) {
    DragPlan plan;
    if (delta == 0) return plan;
    const int64_t step = delta > 0 ? 1 : -1;
    const std::size_t n = selected.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Example: selected {2, 3}, delta 1, count 5: row 3 goes first (swap 3,4; move 3→4), then
        // row 2 (swap 2,3; move 2→3).
        const int64_t row = selected[delta > 0 ? n - 1 - i : i];
        const int64_t target = row + delta;
        // Breaking keeps the moves already planned for rows that fit.
        if (target < 0 || target >= count) break;
        for (int64_t at = row; at != target; at += step) plan.swaps.emplace_back(at, at + step);
        plan.moves.push_back({row, target});
    }
    return plan;
}
