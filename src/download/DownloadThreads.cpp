#include "download/DownloadThreads.h"

#include "slots/SlotHandle.h"

namespace {
constexpr int64_t kPauseBeforeThreadEnd = 200;
}  // namespace

DownloadThreads::DownloadThreads(RunState& runState, const OptionValues& optionValues, UiPort& port,
                                 QueueRows& queueRows, DownloadDirectories& dirs, QueueLoop::Hooks loopHooks)
    : run(runState), options(optionValues), ui(port), rows(queueRows), directories(dirs), hooks(std::move(loopHooks)) {}

void DownloadThreads::StartAll() {
    if (!run.BeginRun()) return;
    run.m_lastTick.store(TickCount());
    bool started = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        run.m_slotStop[slot].store(0);
        started = Start(slot) || started;
    }
    // A grab that started no thread has nothing to finish: its watcher takes no step after it.
    run.m_watchThread.StartWatching(run.m_slotThreads, started ? WatchThread::Starter::Grab : WatchThread::Starter::Scan);
}

bool DownloadThreads::Start(int slot) {
    if (slot < 0 || slot >= kSlotCount || !run.m_slotEnabled[slot].load()) return false;
    SlotThreadParam param;
    param.slot = slot;
    return run.m_slotThreads.Start(slot, [this, param] { ThreadProc(param); });
}

int DownloadThreads::ThreadProc(SlotThreadParam param) {
    RunQueue(param.slot);
    run.Wait(param.slot, kPauseBeforeThreadEnd);
    return 0;
}

int DownloadThreads::RunQueue(int slot) {
    SlotHandle handle(run, options, ui, slot);
    return QueueLoop(handle, rows, directories, ui, run.m_openAfter, hooks).Run();
}
