#include <gtest/gtest.h>

#include "window/QueueDrag.h"

namespace {
using Swaps = std::vector<std::pair<int64_t, int64_t>>;

std::vector<std::pair<int64_t, int64_t>> Moves(const DragPlan& plan) {
    std::vector<std::pair<int64_t, int64_t>> moves;
    for (const auto& move : plan.moves) moves.emplace_back(move.from, move.to);
    return moves;
}
}  // namespace

TEST(QueueDrag, RowsMoveByExchangesWithTheirNeighbours) {
    const DragPlan down = PlanDrag({3, 4}, 2, 10);  // the last row moves first
    EXPECT_EQ(down.swaps, (Swaps{{4, 5}, {5, 6}, {3, 4}, {4, 5}}));
    EXPECT_EQ(Moves(down), (Swaps{{4, 6}, {3, 5}}));
    const DragPlan up = PlanDrag({2, 5}, -1, 10);  // the first row moves first
    EXPECT_EQ(up.swaps, (Swaps{{2, 1}, {5, 4}}));
    EXPECT_EQ(Moves(up), (Swaps{{2, 1}, {5, 4}}));
    EXPECT_TRUE(PlanDrag({1}, 0, 10).swaps.empty());
}

TEST(QueueDrag, NothingMovesWhenTheLeadingRowCannotGoTheWholeWay) {
    EXPECT_TRUE(PlanDrag({7, 9}, 1, 10).moves.empty());  // row 9 is the last
    EXPECT_TRUE(PlanDrag({0, 4}, -1, 10).moves.empty());
    EXPECT_EQ(PlanDrag({7, 8}, 1, 10).moves.size(), 2u);
}

TEST(QueueDrag, TargetBeyondTheRowsScrollsOneRowAtATime) {
    EXPECT_EQ(DragTarget(12, false, false, 10, 20), 12);
    EXPECT_EQ(DragTarget(-1, true, false, 10, 20), 30);  // below the rows: one page below the top
    EXPECT_EQ(DragTarget(-1, false, true, 10, 20), 9);   // above them: the row above the top
    EXPECT_EQ(DragTarget(-1, false, false, 10, 20), -1);
}
