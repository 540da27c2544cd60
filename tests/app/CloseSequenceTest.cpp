/*
 * Tests CloseSequence against recorded steps. A close asks the user only when tasks run and
 * refusing is allowed. It then stops work in a fixed order and joins the threads against a
 * deadline. It clears the log, saves and closes the databases only after every thread has ended.
 * The tests also cover a re-entered close during the question, a second close, and real paused
 * threads that must be let through the gate before they can stop.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/CloseSequence.h"
#include "store/ProcessSettings.h"

namespace {
using Calls = std::vector<std::string>;
using Clock = CloseSequence::Clock;

// Records, in call order, each step the sequence runs, and answers its questions from the flags
// below.
struct CloseRecorder {
    Calls calls;
    bool tasks = true;
    bool confirm = true;
    bool threadsEnd = true;
    bool clearLog = true;
    // Set an hour past the epoch so the deadline passed to joinThreads differs from the
    // default-constructed one.
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    Clock::time_point deadline{};
    // Stays at -1 until the step runs, so a step that was never reached cannot pass for a recorded
    // 0 or 1.
    int gracefullyWhileStopping = -1;
    bool keptRowsInHand = false;
    int gracefullyWhenSaving = -1;

    CloseSequence::Steps Steps() {
        // The names are string literals, so the captured pointers stay valid for as long as the
        // steps are used.
        auto note = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        CloseSequence::Steps steps;
        steps.anyTaskRunning = [this] { return tasks; };
        steps.confirmClose = [this] {
            calls.push_back("ask");
            return confirm;
        };
        steps.stopHandOvers = note("handOvers");
        steps.openPauseGate = note("unpause");
        // Records the flag telling the slots whether to keep their rows in hand, and
        // SocketsGracefully as it is while stopping.
        steps.stopSlots = [this](bool keep) {
            calls.push_back("stop");
            keptRowsInHand = keep;
            gracefullyWhileStopping = SocketsGracefully.load();
        };
        steps.shutDownSockets = note("sockets");
        steps.answerPendingQuestions = note("answerNo");
        // Keeps the deadline it was given; the answer from threadsEnd decides whether the steps
        // after the join run.
        steps.joinThreads = [this](Clock::time_point until) {
            calls.push_back("join");
            deadline = until;
            return threadsEnd;
        };
        steps.clearLogOnExit = [this] { return clearLog; };
        steps.setStatusText = [this](const std::string& text) { calls.push_back("status " + text); };
        steps.clearLog = note("clearLog");
        steps.rememberWindow = note("window");
        steps.saveSettings = [this] {
            calls.push_back("save");
            gracefullyWhenSaving = SocketsGracefully.load();
        };
        steps.closeDatabases = note("closeDatabases");
        steps.now = [this] { return now; };
        return steps;
    }
};

class CloseSequenceTest : public ::testing::Test {
protected:
    // SocketsGracefully is process-wide, so it is set to 1 here, letting a test see the close
    // lower and restore it; TearDown puts the earlier value back.
    void SetUp() override { saved = SocketsGracefully.exchange(1); }
    void TearDown() override { SocketsGracefully.store(saved); }
    int saved = 0;
};
}  // namespace

TEST_F(CloseSequenceTest, StopsEverythingBeforeItClearsSavesAndCloses) {
    CloseRecorder recorder;
    CloseSequence close(recorder.Steps());
    EXPECT_EQ(close.Run(true), CloseSequence::Outcome::Closed);
    EXPECT_EQ(recorder.calls, (Calls{"ask", "handOvers", "unpause", "stop", "sockets", "answerNo", "join", "status Clearing log...",
                                     "clearLog", "window", "save", "closeDatabases"}));
    // The join deadline is the clock reading from steps.now plus kJoinCap.
    EXPECT_EQ(recorder.deadline, recorder.now + CloseSequence::kJoinCap);
}

TEST_F(CloseSequenceTest, SavesTheUsersSocketsGracefully) {
    CloseRecorder recorder;
    CloseSequence close(recorder.Steps());
    close.Run(true);
    EXPECT_EQ(recorder.gracefullyWhileStopping, 0);  // closing connections send no QUIT
    EXPECT_EQ(recorder.gracefullyWhenSaving, 1);
}

TEST_F(CloseSequenceTest, Questions) {
    // Only a stop the user confirmed logs the rows in hand; any other close keeps them queued.
    struct Case {
        bool tasks, mayCancel, confirm;
        bool asked;
        CloseSequence::Outcome outcome;
        bool keepsRowsInHand;
    };
    // Traced: tasks running and refusing allowed, so the user is asked; a "no" cancels with
    // nothing else run, and a "yes" closes without keeping the rows in hand. With no tasks, or
    // when refusing is not allowed, nobody is asked and the rows stay in hand.
    const Case cases[] = {
        {true, true, false, true, CloseSequence::Outcome::Cancelled, false},
        {true, true, true, true, CloseSequence::Outcome::Closed, false},
        {false, true, false, false, CloseSequence::Outcome::Closed, true},
        {true, false, false, false, CloseSequence::Outcome::Closed, true},  // the session ends: no refusing
    };
    for (const Case& c : cases) {
        CloseRecorder recorder;
        recorder.tasks = c.tasks;
        recorder.confirm = c.confirm;
        CloseSequence close(recorder.Steps());
        EXPECT_EQ(close.Run(c.mayCancel), c.outcome);
        // Asked means the question was the very first call.
        EXPECT_EQ(!recorder.calls.empty() && recorder.calls.front() == "ask", c.asked);
        EXPECT_EQ(recorder.keptRowsInHand, c.keepsRowsInHand) << c.tasks << c.mayCancel << c.confirm;
        if (c.outcome == CloseSequence::Outcome::Cancelled) {
            EXPECT_EQ(recorder.calls, Calls{"ask"});
        }
    }
}

TEST_F(CloseSequenceTest, CancelledCloseCanBeAskedAgain) {
    CloseRecorder recorder;
    recorder.confirm = false;
    CloseSequence close(recorder.Steps());
    EXPECT_EQ(close.Run(true), CloseSequence::Outcome::Cancelled);
    recorder.confirm = true;
    EXPECT_EQ(close.Run(true), CloseSequence::Outcome::Closed);
    recorder.calls.clear();
    // After a finished close, Run still reports Closed but calls no step.
    EXPECT_EQ(close.Run(true), CloseSequence::Outcome::Closed);  // a second close does nothing
    EXPECT_TRUE(recorder.calls.empty());
}

// The question's box runs an event loop, so another close can arrive while it is on screen (a
// second close request, or the desktop ending the session). The close must still run once.
TEST_F(CloseSequenceTest, CloseArrivingWhileTheQuestionIsOpen) {
    struct Case {
        bool innerMayCancel;  // false: the session ends
        bool outerConfirm;
        CloseSequence::Outcome inner;
        CloseSequence::Outcome outer;
    };
    const Case cases[] = {
        {true, true, CloseSequence::Outcome::Cancelled, CloseSequence::Outcome::Closed},
        {true, false, CloseSequence::Outcome::Cancelled, CloseSequence::Outcome::Cancelled},
        {false, true, CloseSequence::Outcome::Closed, CloseSequence::Outcome::Closed},
        {false, false, CloseSequence::Outcome::Closed, CloseSequence::Outcome::Closed},
    };
    for (const Case& c : cases) {
        CloseRecorder recorder;
        CloseSequence::Steps steps = recorder.Steps();
        // Held by pointer because the confirmClose step below refers to the sequence before it is
        // built from those steps.
        std::unique_ptr<CloseSequence> close;
        CloseSequence::Outcome inner{};
        bool askingWhileAsked = false;
        steps.confirmClose = [&] {
            recorder.calls.push_back("ask");
            askingWhileAsked = close->Asking();
            // Re-enters Run while the question is open, as a second close request or a session end
            // would.
            inner = close->Run(c.innerMayCancel);
            return c.outerConfirm;
        };
        close = std::make_unique<CloseSequence>(std::move(steps));
        EXPECT_FALSE(close->Asking());
        EXPECT_EQ(close->Run(true), c.outer);
        EXPECT_TRUE(askingWhileAsked);
        EXPECT_FALSE(close->Asking());
        EXPECT_EQ(inner, c.inner);
        Calls expected{"ask"};
        // Whichever Run performs it, the full close is recorded once after the question, or not at
        // all when the outer close is cancelled.
        if (c.outer == CloseSequence::Outcome::Closed)
            expected.insert(expected.end(), {"handOvers", "unpause", "stop", "sockets", "answerNo", "join", "status Clearing log...",
                                             "clearLog", "window", "save", "closeDatabases"});
        EXPECT_EQ(recorder.calls, expected) << c.innerMayCancel << c.outerConfirm;
    }
}

TEST_F(CloseSequenceTest, WorkerOutlivingTheWaitKeepsItsState) {
    CloseRecorder recorder;
    recorder.threadsEnd = false;
    CloseSequence close(recorder.Steps());
    EXPECT_EQ(close.Run(true), CloseSequence::Outcome::ClosedWithThreadsRunning);
    // With joinThreads reporting a live thread, the window and settings are still saved, but the
    // log is not cleared and the databases stay open.
    EXPECT_EQ(recorder.calls, (Calls{"ask", "handOvers", "unpause", "stop", "sockets", "answerNo", "join", "window", "save"}));
}

TEST_F(CloseSequenceTest, LogIsKeptWithoutClearLogOnExit) {
    CloseRecorder recorder;
    recorder.clearLog = false;
    recorder.tasks = false;
    CloseSequence close(recorder.Steps());
    close.Run(true);
    // No task runs, so nobody is asked; with clearLog false, neither the status text nor the
    // clearing appears.
    EXPECT_EQ(recorder.calls, (Calls{"handOvers", "unpause", "stop", "sockets", "answerNo", "join", "window", "save", "closeDatabases"}));
}

namespace {
// A worker as the slots run them: between steps it waits at the pause gate while paused (a
// paused worker wakes for nothing else), and ends when stopped.
class FakeWorker {
public:
    // The thread is the last member, so the lock, the condition and the flags are all constructed
    // before Run starts using them.
    FakeWorker() : thread([this] { Run(); }) {}
    // The gate is opened before the stop because a paused Run waits only for the gate and would
    // never see the stop.
    ~FakeWorker() {
        OpenGate();
        Stop();
        thread.join();
    }
    void Pause() { Set([this] { paused = true; }); }
    void OpenGate() { Set([this] { paused = false; }); }
    void Stop() { Set([this] { stop = true; }); }
    void WaitAtGate() {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return atGate; });
    }
    // True when the worker ended by the deadline.
    bool WaitForEnd(CloseSequence::Clock::time_point deadline) {
        std::unique_lock guard(lock);
        // wait_until with a predicate returns the predicate's value, so a deadline passed before
        // the end gives false.
        return changed.wait_until(guard, deadline, [this] { return ended; });
    }

private:
    // Every change is made under the lock and followed by a notify, so Run and the waiters never
    // miss it.
    template <typename Change>
    void Set(Change change) {
        std::lock_guard guard(lock);
        change();
        changed.notify_all();
    }
    // Holds the lock throughout and gives it up only inside its waits.
    void Run() {
        std::unique_lock guard(lock);
        for (;;) {
            // atGate tells WaitAtGate the worker has arrived; the wait that follows ignores stop,
            // as a paused slot does.
            if (paused) {
                atGate = true;
                changed.notify_all();
                changed.wait(guard, [this] { return !paused; });
                atGate = false;
            }
            if (stop) break;
            // Sleeps until paused or stopped, then loops so a pause goes through the gate before
            // the stop is checked.
            changed.wait(guard, [this] { return paused || stop; });
        }
        ended = true;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    bool paused = false;
    bool stop = false;
    bool atGate = false;
    bool ended = false;
    std::thread thread;
};
}  // namespace

// Three workers wait at the gate; unless openPauseGate runs before stopSlots, none of them sees
// the stop and the join fails.
TEST(CloseSequenceThreads, PausedWorkersAreReleasedAndJoined) {
    std::vector<std::unique_ptr<FakeWorker>> workers;
    for (int i = 0; i < 3; ++i) workers.push_back(std::make_unique<FakeWorker>());
    for (auto& worker : workers) {
        worker->Pause();
        worker->WaitAtGate();
    }

    CloseSequence::Steps steps;
    steps.anyTaskRunning = [] { return true; };
    steps.confirmClose = [] { return true; };
    steps.openPauseGate = [&] {
        for (auto& worker : workers) worker->OpenGate();
    };
    steps.stopSlots = [&](bool) {
        for (auto& worker : workers) worker->Stop();
    };
    steps.joinThreads = [&](CloseSequence::Clock::time_point deadline) {
        bool allEnded = true;
        // The wait comes before the && so every worker is waited on, even after one has already
        // failed.
        for (auto& worker : workers) allEnded = worker->WaitForEnd(deadline) && allEnded;
        return allEnded;
    };
    CloseSequence close(std::move(steps));
    EXPECT_EQ(close.Run(true), CloseSequence::Outcome::Closed);
}
