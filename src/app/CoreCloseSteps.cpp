#include "app/CoreCloseSteps.h"

#include <algorithm>

#include "app/AppCore.h"

namespace {
using Clock = CloseSequence::Clock;

// Waits for the running job (of the background work or the search) by the deadline, then joins
// its thread. False when it still runs.
template <typename Work>
bool JoinWork(Work& work, Clock::time_point deadline) {
    const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    if (!work.WaitIdle(std::chrono::ceil<std::chrono::milliseconds>(left))) return false;
    work.Join();
    return true;
}

// Waits for Autograb's end by the deadline, then joins its thread. False when it still runs.
bool JoinAutograb(AppCore& core, Clock::time_point deadline) {
    const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    if (!core.WaitForAutograb(std::chrono::ceil<std::chrono::milliseconds>(left))) return false;
    core.JoinAutograb();
    return true;
}

// Waits for every slot thread to end by the deadline, then joins them. False (and nothing joined
// that still runs) when one is still at work when the deadline passes.
bool JoinSlotThreads(SlotThreads& threads, Clock::time_point deadline) {
    const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    if (!threads.WaitAllIdle(std::chrono::ceil<std::chrono::milliseconds>(left))) return false;
    threads.JoinAll();
    return true;
}
}  // namespace

CloseSequence::Steps CoreCloseSteps(AppCore& core) {
    CloseSequence::Steps steps;
    steps.anyTaskRunning = [&core] { return core.AnyTaskRunning(); };
    steps.openPauseGate = [&core] { core.run.m_paused.Resume(); };
    steps.stopSlots = [&core](bool keepRowsInHand) {
        core.m_search.Close();     // the search ends at its next row
        core.m_background.Stop();  // the jobs that wait are dropped; the running one ends
        core.run.SetStopFlagsForClose(keepRowsInHand);
    };
    steps.shutDownSockets = [&core] { core.run.ShutDownSockets(); };
    steps.joinThreads = [&core](Clock::time_point deadline) {
        // The search posts to the background work, and Autograb starts slot threads: each ends
        // before what it feeds is waited for.
        return JoinWork(core.m_search, deadline) && JoinWork(core.m_background, deadline) &&
               JoinAutograb(core, deadline) && JoinSlotThreads(core.run.m_slotThreads, deadline) &&
               core.m_finishingThreads.JoinBy(deadline);
    };
    steps.clearLogOnExit = [&core] { return core.settings.m_ClearLogOnExit != 0; };
    steps.clearLog = [&core] { core.m_log->ResetDatabase(); };
    steps.saveSettings = [&core] { core.SaveOptions(); };
    steps.closeDatabases = [&core] { core.CloseDatabases(); };
    return steps;
}
