#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "app/AppCore.h"
#include "app/CoreCloseSteps.h"
#include "store/OpenGroups.h"
#include "store/OptionsFile.h"
#include "store/ProcessSettings.h"
#include "store/SqlStatement.h"
#include "support/GroupRows.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "support/SampleNzb.h"
#include "support/TempDataDir.h"

namespace {
class CoreCloseStepsThreads : public testing::Test {
protected:
    CoreCloseStepsThreads() {
        userGracefully = SocketsGracefully.exchange(1);
        core = MakeCore();
        EXPECT_EQ(core->OpenQueueAndLog(), 1);
        core->run.m_running = 1;
    }
    ~CoreCloseStepsThreads() override {
        core.reset();
        OpenGroups().Clear();
        SocketsGracefully = userGracefully;
    }
    std::unique_ptr<AppCore> MakeCore() { return std::make_unique<AppCore>(ui, std::make_unique<MemoryPasswordStore>()); }

    static int64_t Rows(Group& group) {
        auto database = group.Database();
        SqlStatement count(*database);
        count.PrepareUncached("SELECT COUNT(*) FROM attachments");
        return count.StepScalar();
    }
    static void AddRow(Group& group) {
        Attachment attachment;
        attachment.Id = "<done@example>";
        attachment.filename = "done.bin";
        InsertAttachment(group, attachment);
    }

    TempDataDir dir;
    RecordingUiPort ui;
    int userGracefully = 1;
    std::unique_ptr<AppCore> core;
};
}  // namespace

// Workers in every state a close meets: paused at the gate, sleeping between attempts, blocked in
// a socket read. The close releases, stops and joins them all, then saves and closes.
TEST_F(CoreCloseStepsThreads, StopsPausedSleepingAndBlockedWorkersThenSavesAndCloses) {
    core->run.m_slotEnabled[3] = 0;  // the user switched slot 3 off
    core->run.m_paused.Pause();
    ASSERT_TRUE(core->run.m_slotThreads.Start(0, [this] {
        core->run.WaitWhilePaused(0);
        while (!core->run.SlotStopped(0)) core->run.Wait(0, 600000);
    }));
    ASSERT_TRUE(core->run.m_slotThreads.Start(1, [this] {
        while (!core->run.SlotStopped(1)) core->run.Wait(1, 600000);
    }));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::promise<void> attached;
    ASSERT_TRUE(core->run.m_slotThreads.Start(2, [&] {
        core->run.m_slotSocket[2].Attach(pair[0]);
        attached.set_value();
        char byte;
        (void)recv(pair[0], &byte, 1, 0);  // nothing but the shutdown ends this read
        core->run.m_slotSocket[2].Detach(pair[0]);
    }));
    attached.get_future().wait();

    CloseSequence::Steps steps = CoreCloseSteps(*core);
    EXPECT_TRUE(steps.anyTaskRunning());
    CloseSequence closing(std::move(steps));
    EXPECT_EQ(closing.Run(true), CloseSequence::Outcome::Closed);
    close(pair[0]);
    close(pair[1]);

    EXPECT_FALSE(core->run.m_slotThreads.AnyBusy());
    EXPECT_FALSE(core->run.m_paused.IsPaused());
    EXPECT_EQ(core->run.m_running.load(), 0);
    EXPECT_FALSE(core->m_queue->IsOpen());
    EXPECT_FALSE(core->m_log->IsOpen());
    EXPECT_EQ(SocketsGracefully.load(), 1);  // the user's value again once the close is done

    auto next = MakeCore();
    next->LoadOptions();
    EXPECT_EQ(next->run.m_slotEnabled[3].load(), 0);
    EXPECT_EQ(next->run.m_slotEnabled[2].load(), 1);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(CoreCloseStepsThreads, ClearLogOnExitEmptiesTheLogForTheNextStart) {
    for (int clear : {0, 1}) {
        core->settings.m_ClearLogOnExit = clear;
        ASSERT_EQ(core->OpenQueueAndLog(), 1);
        if (Rows(*core->m_log) == 0) AddRow(*core->m_log);
        CloseSequence closing(CoreCloseSteps(*core));
        EXPECT_EQ(closing.Run(true), CloseSequence::Outcome::Closed);

        auto next = MakeCore();
        next->LoadOptions();
        ASSERT_EQ(next->OpenQueueAndLog(), 1);
        EXPECT_EQ(Rows(*next->m_log), clear ? 0 : 1) << clear;
        next->CloseDatabases();
    }
}

// A worker that does not end within the wait: the settings are saved, but the log and the
// databases it may still use are left alone.
TEST_F(CoreCloseStepsThreads, WorkerOutlivingTheWaitKeepsTheDatabasesOpen) {
    core->settings.m_ClearLogOnExit = 1;
    AddRow(*core->m_log);
    std::promise<void> release;
    ASSERT_TRUE(core->run.m_slotThreads.Start(5, [held = release.get_future().share()] { held.wait(); }));

    CloseSequence::Steps steps = CoreCloseSteps(*core);
    steps.now = [] { return CloseSequence::Clock::now() - std::chrono::hours(1); };  // the wait is over at once
    CloseSequence closing(std::move(steps));
    EXPECT_EQ(closing.Run(false), CloseSequence::Outcome::ClosedWithThreadsRunning);

    EXPECT_TRUE(core->run.m_slotThreads.IsBusy(5));
    EXPECT_TRUE(core->m_log->IsOpen());
    EXPECT_EQ(Rows(*core->m_log), 1);
    EXPECT_TRUE(FileExists(SettingsFilePath()));
    release.set_value();
}

// Background work counts as a task: the close drops the jobs that wait, waits for the one that
// runs, and only then closes the databases the job may use.
TEST_F(CoreCloseStepsThreads, BackgroundWorkIsAskedAboutDroppedOrWaitedFor) {
    std::promise<void> started, release;
    std::atomic<bool> finished{false}, droppedRan{false};
    core->m_background.Post(core->m_queue, [&, held = release.get_future().share()] {
        started.set_value();
        held.wait();
        finished = core->m_queue->IsOpen();  // the queue is still open while the job runs
    });
    core->m_background.Post(nullptr, [&] { droppedRan = true; });
    started.get_future().wait();

    CloseSequence::Steps steps = CoreCloseSteps(*core);
    EXPECT_TRUE(steps.anyTaskRunning());
    // The job ends once the close has stopped the work and before it waits for it.
    steps.shutDownSockets = [&, shutDown = steps.shutDownSockets] {
        shutDown();
        release.set_value();
    };
    CloseSequence closing(std::move(steps));
    EXPECT_EQ(closing.Run(true), CloseSequence::Outcome::Closed);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(droppedRan);
    EXPECT_FALSE(core->m_queue->IsOpen());
    EXPECT_FALSE(core->m_background.Post(nullptr, [] {}));  // nothing starts after the close
}

// An NZB file taken to import whose import still waits when the close drops the background
// work is imported by the next start, and then no longer kept.
TEST_F(CoreCloseStepsThreads, ImportDroppedByTheCloseRunsAtTheNextStart) {
    NzbWriter nzb;
    nzb.AddFile("kept.bin (1/1)", "alt.binaries.test");
    nzb.AddSegment(1000, 1, "<kept@example.com>");
    const std::string path = dir.root() + "/kept.nzb";
    ASSERT_TRUE(WriteFile(path, nzb.Text()));
    std::promise<void> started, release;
    core->m_background.Post(nullptr, [&, held = release.get_future().share()] {
        started.set_value();
        held.wait();
    });
    started.get_future().wait();
    core->ImportNzbInBackground(path);

    CloseSequence::Steps steps = CoreCloseSteps(*core);
    steps.shutDownSockets = [&, shutDown = steps.shutDownSockets] {
        shutDown();
        release.set_value();
    };
    CloseSequence closing(std::move(steps));
    EXPECT_EQ(closing.Run(false), CloseSequence::Outcome::Closed);
    core->m_queue->Open();
    EXPECT_EQ(Rows(*core->m_queue), 0);  // not imported by this run
    core->m_queue->Close();

    auto next = MakeCore();
    ASSERT_EQ(next->OpenQueueAndLog(), 1);
    next->ResumeImports();
    ASSERT_TRUE(next->m_background.WaitIdle(std::chrono::seconds(30)));
    EXPECT_EQ(Rows(*next->m_queue), 1);
    EXPECT_FALSE(FileExists(PendingImportsPath()));
}

// A slot thread counts as a task until its work is over; one that only closes its connection
// and ends (after its last row) does not make the close ask.
TEST_F(CoreCloseStepsThreads, ASlotPastItsLastTaskIsNotAskedAbout) {
    std::promise<void> proceed, marked, release;
    ASSERT_TRUE(core->run.m_slotThreads.Start(4, [&, go = proceed.get_future().share(), end = release.get_future().share()] {
        go.wait();
        core->Slot(4).WorkEnded();
        marked.set_value();
        end.wait();
    }));
    const CloseSequence::Steps steps = CoreCloseSteps(*core);
    EXPECT_TRUE(steps.anyTaskRunning());
    proceed.set_value();
    marked.get_future().wait();
    EXPECT_FALSE(steps.anyTaskRunning());
    EXPECT_TRUE(core->run.m_slotThreads.IsBusy(4));
    EXPECT_TRUE(core->WorkIsRunning());  // its connection is still open: the groups wait for it
    release.set_value();
    core->run.m_slotThreads.JoinAll();
}

// A running Find search is told to stop by the close, which waits for its end before it closes
// the databases the search reads; no search starts after the close.
TEST_F(CoreCloseStepsThreads, StopsARunningSearchAndWaitsForIt) {
    std::promise<void> started;
    std::atomic<bool> queueOpenAtEnd{false};
    ASSERT_TRUE(core->m_search.Start([&](const std::atomic<bool>& stop) {
        started.set_value();
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // row after row
        queueOpenAtEnd = core->m_queue->IsOpen();
    }));
    started.get_future().wait();

    CloseSequence closing(CoreCloseSteps(*core));
    EXPECT_EQ(closing.Run(true), CloseSequence::Outcome::Closed);
    EXPECT_TRUE(queueOpenAtEnd);
    EXPECT_FALSE(core->m_search.Busy());
    EXPECT_FALSE(core->m_queue->IsOpen());
    EXPECT_FALSE(core->m_search.Start([](const std::atomic<bool>&) {}));
}
