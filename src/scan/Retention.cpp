/*
 * Computes the retention cutoff with checked arithmetic.
 */
#include "scan/Retention.h"

#include <limits>

int64_t RetentionLimit(int64_t now, int64_t days) {
    constexpr int64_t kSecondsPerDay = 86400;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t span = 0;
    if (__builtin_mul_overflow(days, kSecondsPerDay, &span)) return kMin;
    int64_t limit = 0;
    // A limit of exactly the minimum is returned as is, because subtracting 1 would overflow.
    if (__builtin_sub_overflow(now, span, &limit) || limit == kMin) return kMin;
    return limit - 1;
}
