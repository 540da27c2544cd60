/*
 * Tests SlotBarCommands, the handlers for a slot's check box and kill button, against a RunState.
 * Switching a slot on calls the start callback only while another slot works and the slot itself
 * is idle. Switching a slot off wakes a worker waiting in it without stopping the slot. A kill
 * sets only that slot's stop flag and shuts down the socket attached to it. The fixture's threads
 * wait on one shared future, which Release sets.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "window/SlotBarCommands.h"

namespace {
using namespace std::chrono_literals;

class SlotBarCommandsThreads : public testing::Test {
protected:
    // m_running is set so the commands see a run in progress.
    SlotBarCommandsThreads() { state.m_running = 1; }
    // Release must come before StopAndJoin: the workers from Occupy wait on held and would keep
    // the join waiting.
    ~SlotBarCommandsThreads() override {
        Release();
        state.StopAndJoin();
    }
    // Keeps a slot busy until Release.
    void Occupy(int slot) {
        ASSERT_TRUE(state.m_slotThreads.Start(slot, [held = held] { held.wait(); }));
    }
    void Release() {
        // A promise can be set only once, so the flag lets both a test and the destructor call
        // Release.
        if (!released) release.set_value();
        released = true;
    }

    RunState state;
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    bool released = false;
    std::vector<int> started;
    // Records each slot the commands ask to start, in place of starting a download.
    SlotBarCommands commands{state, [this](int slot) { started.push_back(slot); }};
};
}  // namespace

TEST_F(SlotBarCommandsThreads, SwitchingOnWhileOthersWorkStartsADownload) {
    struct Case {
        const char* name;
        int busy;  // a slot kept busy, or -1
        int checked;
        bool on;
        std::vector<int> started;
    };
    const Case cases[] = {
        {"others work", 2, 5, true, {5}},
        {"nothing runs", -1, 5, true, {}},
        {"the slot itself is busy", 5, 5, true, {}},
        {"switched off", 2, 5, false, {}},
    };
    for (const Case& c : cases) {
        // Each case has its own RunState and callback, so busy threads and started slots do not
        // carry over between cases.
        RunState local;
        std::promise<void> done;
        std::shared_future<void> finished = done.get_future().share();
        std::vector<int> starts;
        SlotBarCommands localCommands(local, [&](int slot) { starts.push_back(slot); });
        // Starts from the opposite state, so the check must flip m_slotEnabled.
        local.m_slotEnabled[c.checked] = c.on ? 0 : 1;
        if (c.busy >= 0) {
            ASSERT_TRUE(local.m_slotThreads.Start(c.busy, [finished] { finished.wait(); }));
        }
        localCommands.OnThreadCheck(c.checked, c.on);
        EXPECT_EQ(local.m_slotEnabled[c.checked].load(), c.on ? 1 : 0) << c.name;
        EXPECT_EQ(starts, c.started) << c.name;
        // Lets the busy worker return before StopAndJoin joins it.
        done.set_value();
        local.StopAndJoin();
    }
}

TEST_F(SlotBarCommandsThreads, SwitchingABusySlotOffWakesItsWorker) {
    std::atomic<bool> woke{false};
    ASSERT_TRUE(state.m_slotThreads.Start(4, [&] {
        state.Wait(4, 600000);  // ten minutes unless the switch wakes it
        woke = true;
    }));
    commands.OnThreadCheck(4, false);
    // Succeeds only if the worker returned, which means the switch cut its Wait short.
    EXPECT_TRUE(state.m_slotThreads.WaitAllIdle(60s));
    EXPECT_TRUE(woke.load());
    // Switching a slot off wakes its worker but does not set its stop flag.
    EXPECT_EQ(state.m_slotStop[4].load(), 0);  // switched off, not stopped
    EXPECT_TRUE(started.empty());
}

TEST_F(SlotBarCommandsThreads, KillButtonStopsOnlyItsSlotAndCutsItsRead) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::promise<void> attached;
    std::promise<ssize_t> received;
    ASSERT_TRUE(state.m_slotThreads.Start(7, [&] {
        // Attaching the socket to slot 7 gives the kill something to shut down.
        state.m_slotSocket[7].Attach(pair[0]);
        attached.set_value();
        char byte;
        const ssize_t got = recv(pair[0], &byte, 1, 0);  // blocks until the socket is shut down
        state.m_slotSocket[7].Detach(pair[0]);
        received.set_value(got);
    }));
    attached.get_future().wait();
    // Slot 8 is kept busy to show that a kill leaves the other slots running.
    Occupy(8);

    commands.OnKillThread(7);
    // recv returns 0 because the socket was shut down while it waited.
    EXPECT_EQ(received.get_future().get(), 0);  // the blocking read ended
    EXPECT_EQ(state.m_slotStop[7].load(), 1);
    EXPECT_EQ(state.m_slotStop[8].load(), 0);  // the other slot works on
    EXPECT_TRUE(state.m_slotThreads.IsBusy(8));
    EXPECT_EQ(state.m_running.load(), 1);
    // kSlotCount is one past the last slot.
    commands.OnKillThread(kSlotCount);  // out of range: nothing
    close(pair[0]);
    close(pair[1]);
}
