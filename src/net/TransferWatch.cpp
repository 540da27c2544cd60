/*
 * Keeps the counters behind TransferWatch: time waited for the current line, time waited in the
 * rate window, and the bytes received in that window.
 */
#include "net/TransferWatch.h"

void TransferWatch::StartReply(int64_t timeout) {
    timeoutMs = timeout > 0 ? timeout : 0;
    lineWaitedMs = windowWaitedMs = 0;
    windowBytes = 0;
}

int64_t TransferWatch::WaitLimitMs(bool forLine) const {
    if (timeoutMs == 0) return -1;
    if (!forLine) return timeoutMs;
    return lineWaitedMs >= timeoutMs ? 0 : timeoutMs - lineWaitedMs;
}

void TransferWatch::Waited(int64_t ms, bool forLine) {
    if (ms < 0) ms = 0;
    if (forLine) lineWaitedMs += ms;
    windowWaitedMs += ms;
}

bool TransferWatch::Moving() {
    // Example: a time-out of 10000 ms gives a 30000 ms window, and 30000 ms waited needs 512 ×
    // 30000 / 1000 = 15360 bytes to pass.
    if (timeoutMs == 0 || windowWaitedMs < kRatePeriods * timeoutMs) return true;
    const bool moving = windowBytes * 1000 >= static_cast<uint64_t>(kMinBytesPerSecond * windowWaitedMs);
    windowWaitedMs = 0;
    windowBytes = 0;
    return moving;
}
