#include "slots/PartServerTime.h"

// A period of 0 or less gives limit 0, which Spent treats as no bound; for example, 20000 ms gives
// 60000 ms.
PartServerTime::PartServerTime(int64_t periodMs) : limitMs(periodMs > 0 ? kPeriods * periodMs : 0) {}

void PartServerTime::Start() { spentMs.clear(); }

void PartServerTime::Charge(int index, int64_t ms) {
    if (index < 0 || ms <= 0) return;
    if (static_cast<size_t>(index) >= spentMs.size()) spentMs.resize(static_cast<size_t>(index) + 1, 0);
    spentMs[static_cast<size_t>(index)] += ms;
}

bool PartServerTime::Spent(int index) const {
    return limitMs > 0 && index >= 0 && static_cast<size_t>(index) < spentMs.size() &&
           spentMs[static_cast<size_t>(index)] >= limitMs;
}

int PartServerTime::NextWithTime(int from, size_t count) const {
    for (size_t step = 0; step < count; ++step) {
        // The order wraps around: with from 2 and 3 servers it checks 2, 0, 1. A negative `from`
        // starts at 0.
        const int index = static_cast<int>((static_cast<size_t>(from < 0 ? 0 : from) + step) % count);
        if (!Spent(index)) return index;
    }
    return -1;
}
