/*
 * Runs on each timer tick: it reads RunState's per-slot counters and folds them into the shared
 * speed, byte total and time estimate; the static helpers hold the arithmetic.
 */
#include "download/TransferStatistics.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

TransferStatistics::TransferStatistics(RunState& runState, UiPort& port) : run(runState), ui(port) {}

bool TransferStatistics::Tick(int64_t nowMs) {
    // Each counter is taken and zeroed in one step, so bytes counted meanwhile go to the next
    // interval instead of being lost.
    int64_t bytes = 0;
    for (auto& counter : run.m_slotBytes) bytes += counter.value.exchange(0, std::memory_order_relaxed);
    const bool busy = run.m_slotThreads.AnyBusy();
    // Example: 50000 bytes over 1000 ms with a previous 40 gives (50 + 40) / 2 = 45 bytes per
    // millisecond.
    run.m_avgSpeed.store(busy ? AverageSpeed(bytes, nowMs - run.m_lastTick.load(), run.m_avgSpeed.load()) : 0);
    run.m_lastTick.store(nowMs);
    run.m_totalBytes.fetch_add(bytes);
    // The tray hears only of changes, not every tick.
    if (busy != trayBusy) {
        trayBusy = busy;
        ui.trayStateChanged(busy);
    }
    return busy;
}

std::string TransferStatistics::UpdateTaskStatus(Group& queue, bool mayCount) {
    int64_t tasks = 0;
    int64_t queueKB = 0;
    if (queue.IsOpen()) {
        // A stale count is left as it stands when counting is not allowed.
        if (queue.countStale && mayCount) queue.Count();
        tasks = queue.visibleCount;
        queueKB = queue.totalKB;
    }
    const int64_t kb = RemainingKB(run.m_slotRemaining, queueKB, run.m_slotInHand);
    const int64_t eta = EtaMinutes(kb, run.m_avgSpeed.load(), run.m_lastEta.load());
    run.m_lastEta.store(eta);
    return TaskStatusText(tasks, kb, eta);
}

int64_t TransferStatistics::AverageSpeed(int64_t bytes, int64_t elapsedMs, int64_t previous) {
    if (elapsedMs <= 0) return previous;
    return (bytes / elapsedMs + previous) / 2;
}

int64_t TransferStatistics::RemainingKB(const std::array<SlotCounter, kSlotCount>& remaining, int64_t queueKB,
                                        const std::array<SlotCounter, kSlotCount>& inHandBytes) {
    int64_t slotsKB = 0, inHandKB = 0;
    for (const auto& slot : remaining) slotsKB += std::max<int64_t>(slot.value.load(), 0) / 1024;
    for (const auto& slot : inHandBytes) inHandKB += std::max<int64_t>(slot.value.load(), 0) / 1024;
    // Example: queue 3000 KB, 1000 KB in hand gives 2000 KB plus each slot's remainder.
    return slotsKB + std::max<int64_t>(queueKB - inHandKB, 0);
}

int64_t TransferStatistics::EtaMinutes(int64_t kb, int64_t avgSpeed, int64_t lastEta) {
    if (avgSpeed <= 0) return 0;
    // KB over bytes per millisecond is roughly seconds: 90000 KB at 50 gives 1800, 30 minutes,
    // averaged with 20 to 25.
    return (kb / avgSpeed / 60 + lastEta) / 2;
}

std::string TransferStatistics::TaskStatusText(int64_t tasks, int64_t kb, int64_t etaMinutes) {
    char text[128];
    // kb >> 10 gives megabytes; %.2 pads the minutes, so 125 minutes shows as 2:05.
    std::snprintf(text, sizeof text, "%" PRId64 " Tasks / %" PRId64 " MB / %" PRId64 ":%.2" PRId64 " ETA", tasks,
                  kb >> 10, etaMinutes / 60, etaMinutes % 60);
    return text;
}
