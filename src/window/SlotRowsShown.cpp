/*
 * Keeps the last values each slot bar row showed and reports which controls differ.
 */
#include "window/SlotRowsShown.h"

#include <algorithm>

SlotRowsShown::SlotRowsShown() = default;

SlotRowsShown::Changes SlotRowsShown::Change(int row, const SlotRow& now) {
    // An out-of-range row reports no change.
    if (row < 0 || row >= kRows) return {};
    SlotRow& before = shown[static_cast<size_t>(row)];
    const Changes changes{before.text != now.text, before.gauge != now.gauge, before.enabled != now.enabled};
    before = now;
    return changes;
}

const SlotRow& SlotRowsShown::Shown(int row) const { return shown.at(static_cast<size_t>(row)); }

// Negative settings show no rows; larger ones are capped at kRows.
int SlotRowsShown::VisibleRows(int useThreads) { return std::clamp(useThreads, 0, kRows); }
