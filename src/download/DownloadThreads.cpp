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
        started = StartOrFollow(slot) || started;
    }
    // A grab that started no thread has nothing to finish: its watcher takes no step after it.
    run.m_watchThread.StartWatching(run.m_slotThreads, started ? WatchThread::Starter::Grab : WatchThread::Starter::Scan);
}

bool DownloadThreads::Start(int slot) {
    return MayRun(slot) && run.m_slotThreads.Start(slot, ThreadWork(slot));
}

// A busy slot (a scan, or a queue loop already past its last row) goes on with the queue loop
// once its work is over, so that rows queued while every slot was busy are not left waiting.
bool DownloadThreads::StartOrFollow(int slot) {
    return MayRun(slot) && run.m_slotThreads.StartOrFollow(slot, ThreadWork(slot));
}

bool DownloadThreads::MayRun(int slot) const {
    return slot >= 0 && slot < kSlotCount && run.m_slotEnabled[slot].load();
}

std::function<void()> DownloadThreads::ThreadWork(int slot) {
    SlotThreadParam param;
    param.slot = slot;
    return [this, param] { ThreadProc(param); };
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
