/*
 * Keeps the text each of the 20 slot rows shows, so that a label is set only when its text
 * changes.
 */
#include "app/SlotRowLabels.h"

#include <algorithm>

SlotRowLabels::SlotRowLabels() { shown.fill("Ready..."); }

bool SlotRowLabels::Change(int row, const std::string& text) {
    if (row < 0 || row >= kRows || shown[static_cast<size_t>(row)] == text) return false;
    shown[static_cast<size_t>(row)] = text;
    return true;
}

const std::string& SlotRowLabels::Shown(int row) const { return shown.at(static_cast<size_t>(row)); }

// For example, 25 gives 20 and -1 gives 0.
int SlotRowLabels::VisibleRows(int useThreads) { return std::clamp(useThreads, 0, kRows); }
