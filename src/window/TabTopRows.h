#pragma once
// The article list's scroll position per folder tab (List, Queue, Log): the row that was at
// the top when the tab was left, brought back when the tab is shown again. UI thread only.
#include <array>
#include <cstdint>
#include <utility>

class TabTopRows {
public:
    static constexpr int kTabs = 3;

    // The tab is left with `topRow` at the top of the list.
    void Remember(int tab, int64_t topRow);
    // The row to bring to the top when the tab is shown with `count` rows: the first row for a
    // tab never left; else the saved row, clamped into the list (rows may have gone since).
    int64_t TopRow(int tab, int64_t count) const;
    // The two rows to make visible, in order, so that TopRow ends at the top of a page of
    // `perPage` rows: first the page's last row, then the top row itself.
    std::pair<int64_t, int64_t> RowsToMakeVisible(int tab, int64_t count, int64_t perPage) const;

private:
    std::array<int64_t, kTabs> saved{-1, -1, -1};
};
