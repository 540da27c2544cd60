#include "window/ListColumns.h"

#include <gtest/gtest.h>

// The arrow stands beside the heading's text, on the side away from the cells' alignment.
TEST(ListColumns, SortedHeadingsCarryTheirArrowClearOfTheText) {
    const struct {
        ListColumn column;
        bool ascending;
        std::string shown;
    } cases[] = {
        {{"Header", false}, true, "Header \u25B2"},
        {{"Header", false}, false, "Header \u25BC"},
        {{"Size", true}, true, "\u25B2 Size"},
        {{"Date", true}, false, "\u25BC Date"},
    };
    for (const auto& c : cases) EXPECT_EQ(SortedHeading(c.column, c.ascending), c.shown) << c.column.heading;
}
