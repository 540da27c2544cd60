/*
 * Remembers each tab's top row and computes where to scroll when the tab returns.
 */
#include "window/TabTopRows.h"

#include <algorithm>

void TabTopRows::Remember(int tab, int64_t topRow) {
    // Any negative row is stored as -1, the mark of a tab never left.
    if (tab >= 0 && tab < kTabs) saved[tab] = std::max<int64_t>(topRow, -1);
}

int64_t TabTopRows::TopRow(int tab, int64_t count) const {
    if (tab < 0 || tab >= kTabs || saved[tab] < 0 || count <= 0) return 0;
    return std::min(saved[tab], count - 1);
}

std::pair<int64_t, int64_t> TabTopRows::RowsToMakeVisible(int tab, int64_t count, int64_t perPage) const {
    const int64_t top = TopRow(tab, count);
    // Example: top 95, count 100, perPage 20 gives last 99; a perPage below 1 counts as 1.
    const int64_t last = count > 0 ? std::min(top + std::max<int64_t>(perPage, 1) - 1, count - 1) : 0;
    return {last, top};
}
