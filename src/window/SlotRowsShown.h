#pragma once
// What the slot bar's rows show now, kept so that a row's control is set only when its value
// has changed: every label change makes the desktop toolkit lay the bar out again, and the
// window refreshes the rows from every slot-table update.
//
// UI thread only.
#include <array>
#include <string>

#include "window/SlotRow.h"

class SlotRowsShown {
public:
    static constexpr int kRows = kSlotCount;

    // Which of a row's controls must be given a new value.
    struct Changes {
        bool text = false;
        bool gauge = false;
        bool enabled = false;
    };

    SlotRowsShown();  // every row: "Ready...", an empty gauge, switched on

    // Records what the row must show now and says what differs from what it showed. A row out
    // of range changes nothing.
    Changes Change(int row, const SlotRow& now);
    const SlotRow& Shown(int row) const;

    // How many rows the bar shows for the UseThreads setting (0 to 20).
    static int VisibleRows(int useThreads);

private:
    std::array<SlotRow, kRows> shown;
};
