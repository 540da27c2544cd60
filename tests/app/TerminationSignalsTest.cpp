/*
 * Checks TerminationSignals: while an object lives, SIGTERM, SIGHUP and SIGINT each call its
 * request callback with the signal number. The handlers that were set before it come back when it
 * is destroyed. A second SIGTERM while the first close is still under way kills the process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "app/TerminationSignals.h"

using namespace std::chrono_literals;

namespace {
struct Requests {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> signals;

    // The callback may run on a thread other than the test's, so it records under the lock and
    // wakes any WaitFor.
    TerminationSignals::Request Callback() {
        return [this](int signal) {
            std::lock_guard guard(lock);
            signals.push_back(signal);
            arrived.notify_all();
        };
    }
    // The guard only keeps a lost request from hanging the run.
    bool WaitFor(size_t count) {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, 60s, [&] { return signals.size() >= count; });
    }
};

// Custom does nothing; only its address matters, as a handler to look for again once the object is
// gone.
void Custom(int) {}
}  // namespace

TEST(TerminationSignalsThreads, EachSignalRequestsTheClose) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        Requests requests;
        TerminationSignals handlers(requests.Callback());
        ASSERT_TRUE(handlers.Installed());
        ASSERT_EQ(kill(getpid(), signal), 0);
        ASSERT_TRUE(requests.WaitFor(1)) << signal;
        EXPECT_EQ(requests.signals, std::vector<int>{signal});
    }
}

TEST(TerminationSignalsThreads, EarlierHandlersComeBack) {
    struct sigaction custom {};
    custom.sa_handler = Custom;
    sigemptyset(&custom.sa_mask);
    struct sigaction saved {};
    // The earlier SIGHUP action is kept in saved so that the last line can put it back for the
    // rest of the run.
    ASSERT_EQ(sigaction(SIGHUP, &custom, &saved), 0);
    {
        Requests requests;
        TerminationSignals handlers(requests.Callback());
        struct sigaction during {};
        sigaction(SIGHUP, nullptr, &during);
        // While the object lives, SIGHUP no longer goes to Custom.
        EXPECT_NE(during.sa_handler, Custom);
    }
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, Custom);
    sigaction(SIGHUP, &saved, nullptr);
}

// EXPECT_EXIT runs the block in a child process; the sleep and exit(0) are reached only if the
// second signal did not end it, and a normal exit fails the KilledBySignal check.
TEST(TerminationSignalsDeath, ASecondSignalDuringTheCloseEndsAtOnce) {
    EXPECT_EXIT(
        {
            Requests requests;
            TerminationSignals handlers(requests.Callback());
            raise(SIGTERM);
            requests.WaitFor(1);  // the close has been asked for and runs (slowly)
            raise(SIGTERM);
            std::this_thread::sleep_for(60s);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}
