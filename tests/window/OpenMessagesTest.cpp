/*
 * Tests OpenMessages, which decides whether a message box should be shown. Open returns true only
 * the first time a kind and text pair is raised, and again once Closed is called for that pair.
 * When many threads raise the same pair at once, only one of them gets true.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "window/OpenMessages.h"

TEST(OpenMessages, SameMessageOpensOnceUntilClosed) {
    OpenMessages open;
    EXPECT_TRUE(open.Open(MessageKind::Error, "SQL error: disk I/O error"));
    EXPECT_FALSE(open.Open(MessageKind::Error, "SQL error: disk I/O error"));
    // Kind and text together form the key, so the same text as a warning counts as a separate box.
    EXPECT_TRUE(open.Open(MessageKind::Warning, "SQL error: disk I/O error"));  // another kind of box
    EXPECT_TRUE(open.Open(MessageKind::Error, "Cannot connect to host!"));
    open.Closed(MessageKind::Error, "SQL error: disk I/O error");
    EXPECT_TRUE(open.Open(MessageKind::Error, "SQL error: disk I/O error"));  // raised again later: shown again
}

// Twenty workers raise the same error at once: one box.
TEST(OpenMessagesThreads, WorkersRaisingTheSameTextAtOnceGetOneBox) {
    OpenMessages open;
    std::atomic<int> shown{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 20; ++i)
        workers.emplace_back([&] {
            while (!go) std::this_thread::yield();
            if (open.Open(MessageKind::Error, "Possible database corruption")) ++shown;
        });
    go = true;
    for (auto& worker : workers) worker.join();
    // Exactly one of the twenty Open calls may return true.
    EXPECT_EQ(shown.load(), 1);
}
