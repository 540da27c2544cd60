/*
 * Reserve sizes a grant, advances the shared nextFree clock under the lock and returns the wait.
 * GiveBack moves that clock back, so it must get the same rate as the reservation it undoes.
 */
#include "slots/SpeedBudget.h"

#include <algorithm>

size_t SpeedBudget::GrantBytes(int64_t bytesPerSecond) {
    // At 10000 B/s a grant holds 10000 / (1000000 / 50000) = 500 bytes. At 2000 B/s the 100 bytes
    // rise to kMinGrantBytes.
    const int64_t bytes = std::max<int64_t>(bytesPerSecond, 1) / (1000000 / kGrantMicros);
    return std::max(static_cast<size_t>(bytes), kMinGrantBytes);
}

int64_t SpeedBudget::MicrosFor(size_t bytes, int64_t bytesPerSecond) {
    const int64_t rate = std::max<int64_t>(bytesPerSecond, 1);
    return (static_cast<int64_t>(bytes) * 1000000 + rate - 1) / rate;
}

SpeedBudget::Grant SpeedBudget::Reserve(size_t wanted, int64_t bytesPerSecond, int64_t nowMicros) {
    Grant grant;
    grant.bytes = std::clamp<size_t>(wanted, 1, GrantBytes(bytesPerSecond));
    std::lock_guard guard(lock);
    const int64_t start = std::max(nextFree, nowMicros - kIdleCreditMicros);
    nextFree = start + MicrosFor(grant.bytes, bytesPerSecond);
    grant.waitMicros = std::max<int64_t>(start - nowMicros, 0);
    return grant;
}

void SpeedBudget::GiveBack(size_t bytes, int64_t bytesPerSecond) {
    if (bytes == 0) return;
    std::lock_guard guard(lock);
    nextFree -= MicrosFor(bytes, bytesPerSecond);
}
