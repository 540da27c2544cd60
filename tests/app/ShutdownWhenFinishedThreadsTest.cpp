// The watcher's step after a grab: once the slots a grab started have ended, the shutdown asks
// the window to close; after a scan, or while Autograb runs, it does not.
#include <gtest/gtest.h>

#include <mutex>

#include "app/AppCore.h"
#include "support/IdleSlots.h"
#include "support/RecordingUiPort.h"

namespace {
class ShutdownWhenFinishedThreads : public testing::Test {
protected:
    ShutdownWhenFinishedThreads() {
        core.m_shutdownWhenFinished = 1;
        core.SetPowerOffRunner([this](const std::vector<std::string>&) {
            ++commands;
            return CommandResult{0, ""};
        });
    }
    ~ShutdownWhenFinishedThreads() override { core.run.StopAndJoin(); }

    // A slot thread that ends when the test lets it, watched by a watcher that `starter` started.
    void RunWatchedSlot(WatchThread::Starter starter) {
        std::unique_lock held(hold);
        ASSERT_TRUE(core.run.m_slotThreads.Start(0, [this] { std::lock_guard wait(hold); }));
        ASSERT_TRUE(core.run.m_watchThread.StartWatching(core.run.m_slotThreads, starter));
        EXPECT_EQ(ui.closeRequests(), 0);  // not while the slot works
        held.unlock();
        ASSERT_TRUE(WaitForIdleSlots(core.run, std::chrono::seconds(30)));
    }

    RecordingUiPort ui;
    AppCore core{ui};
    std::mutex hold;
    int commands = 0;
};
}  // namespace

TEST_F(ShutdownWhenFinishedThreads, AfterAGrabTheWindowIsAskedToCloseAndNothingRunsBeforeTheClose) {
    RunWatchedSlot(WatchThread::Starter::Grab);
    EXPECT_EQ(ui.closeRequests(), 1);
    EXPECT_TRUE(core.ShutdownRequested());
    EXPECT_EQ(commands, 0);
    core.ShutdownAfterClose(CloseSequence::Outcome::Closed);  // the window's close has ended
    EXPECT_EQ(commands, 1);
}

// A grab whose threads all ended before its watcher first looked is finished all the same.
TEST_F(ShutdownWhenFinishedThreads, AGrabThatEndedBeforeTheWatcherLookedStillShutsDown) {
    ASSERT_TRUE(core.run.m_slotThreads.Start(0, [] {}));
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(30)));
    ASSERT_TRUE(core.run.m_watchThread.StartWatching(core.run.m_slotThreads, WatchThread::Starter::Grab));
    ASSERT_TRUE(WaitForIdleSlots(core.run, std::chrono::seconds(30)));
    EXPECT_EQ(ui.closeRequests(), 1);
}

TEST_F(ShutdownWhenFinishedThreads, AVetoedCloseRunsNoCommand) {
    RunWatchedSlot(WatchThread::Starter::Grab);
    ASSERT_EQ(ui.closeRequests(), 1);
    core.ShutdownAfterClose(CloseSequence::Outcome::Cancelled);
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{ShutdownWhenFinished::kNotClosed});
}

TEST_F(ShutdownWhenFinishedThreads, AfterAScanOrWhileAutograbRunsThereIsNoShutdown) {
    RunWatchedSlot(WatchThread::Starter::Scan);
    EXPECT_EQ(ui.closeRequests(), 0);
    core.run.m_autograbRunning = true;
    RunWatchedSlot(WatchThread::Starter::Grab);
    EXPECT_EQ(ui.closeRequests(), 0);
    core.run.m_autograbRunning = false;
    RunWatchedSlot(WatchThread::Starter::Grab);
    EXPECT_EQ(ui.closeRequests(), 1);
}
