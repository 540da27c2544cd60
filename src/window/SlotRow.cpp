/*
 * Reads the slot table into rows for the slot bar, scaling each slot's progress to the gauge's
 * range.
 */
#include "window/SlotRow.h"

int GaugePosition(int64_t size, int64_t done) {
    if (size <= 0 || done <= 0) return 0;
    // Example: size 3000, done 1500 gives 500; done at or past size gives a full gauge.
    if (done >= size) return SlotRow::kGaugeRange;
    // 128-bit, so that no 64-bit size can overflow the product.
    return static_cast<int>(static_cast<__int128>(done) * SlotRow::kGaugeRange / size);
}

std::array<SlotRow, kSlotCount> ReadSlotRows(const RunState& state) {
    std::array<SlotRow, kSlotCount> rows;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SlotRow& row = rows[static_cast<size_t>(slot)];
        row.text = state.m_slotText[slot].Get();
        row.gauge = GaugePosition(state.m_slotProgressRange[slot].load(), state.m_slotProgressPos[slot].load());
        // The enable switch is stored as a number; any nonzero value counts as on.
        row.enabled = state.m_slotEnabled[slot].load() != 0;
    }
    return rows;
}
