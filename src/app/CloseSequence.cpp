/*
 * Runs the injected close steps in a fixed order, at most once, and records whether every worker
 * ended in time.
 */
#include "app/CloseSequence.h"

#include "app/OptionalStep.h"
#include "store/Log.h"
#include "store/ProcessSettings.h"

CloseSequence::CloseSequence(Steps given) : steps(std::move(given)) {}

CloseSequence::Clock::time_point CloseSequence::Now() const { return steps.now ? steps.now() : Clock::now(); }

CloseSequence::Outcome CloseSequence::Run(bool mayCancel) {
    if (done) return outcome;
    bool userConfirmed = false;
    if (asking) {
        if (mayCancel) return Outcome::Cancelled;  // the question on screen decides
    } else if (mayCancel && steps.confirmClose && steps.anyTaskRunning && steps.anyTaskRunning()) {
        asking = true;
        userConfirmed = steps.confirmClose();
        asking = false;
        if (done) return outcome;  // the session ended while the question was open
        if (!userConfirmed) return Outcome::Cancelled;
    }
    done = true;
    RunIfSet(steps.stopHandOvers);

    // SocketsGracefully is switched off for the stop and the join, then put back so that the saved
    // settings keep the user's choice.
    const int userGracefully = SocketsGracefully.exchange(0);
    RunIfSet(steps.openPauseGate);
    // Rows in hand stay queued unless the user confirmed; a session end never asks, so it keeps
    // them.
    RunIfSet(steps.stopSlots, !userConfirmed);
    RunIfSet(steps.shutDownSockets);
    RunIfSet(steps.answerPendingQuestions);
    // A missing join step counts as all ended; all threads share one 10-second deadline.
    const bool allEnded = !steps.joinThreads || steps.joinThreads(Now() + kJoinCap);
    SocketsGracefully.store(userGracefully);

    if (!allEnded) Log("Worker threads still running after the close wait; leaving their state alone\n");
    if (allEnded && steps.clearLogOnExit && steps.clearLogOnExit()) {
        RunIfSet(steps.setStatusText, "Clearing log...");
        RunIfSet(steps.clearLog);
    }
    RunIfSet(steps.rememberWindow);
    RunIfSet(steps.saveSettings);
    // Databases stay open while a thread may still use them.
    if (allEnded) RunIfSet(steps.closeDatabases);
    outcome = allEnded ? Outcome::Closed : Outcome::ClosedWithThreadsRunning;
    return outcome;
}
