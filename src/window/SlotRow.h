#pragma once
// What one row of the slot bar shows, read from the slot table as a snapshot: copies of the
// status texts, the progress as a gauge position, and the enable switches.
#include <array>
#include <cstdint>
#include <string>

#include "slots/RunState.h"

struct SlotRow {
    // The gauge's scale: a row's progress is shown as a position from 0 to kGaugeRange, however
    // large the work (a scan's article count does not fit a toolkit gauge's int).
    static constexpr int kGaugeRange = 1000;

    std::string text = "Ready...";
    int gauge = 0;
    bool enabled = true;
};

// `done` of `size` on the gauge's scale, kept within 0 and kGaugeRange. No size (0 or less)
// shows an empty gauge.
int GaugePosition(int64_t size, int64_t done);

// Every slot's row. Any thread; the window's UI thread reads it on its updates.
std::array<SlotRow, kSlotCount> ReadSlotRows(const RunState& state);
