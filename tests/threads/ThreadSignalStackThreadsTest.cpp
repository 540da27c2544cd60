// A thread's own alternate signal stack, on which the crash report is written also when the
// thread's stack has overflowed.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "threads/ThreadSignalStack.h"

TEST(ThreadSignalStackThreads, AThreadRegistersItsOwnStackOnce) {
    std::thread([] {
        EXPECT_FALSE(ThreadSignalStack::Registered());
        ThreadSignalStack::Register();
        EXPECT_TRUE(ThreadSignalStack::Registered());
        stack_t first{};
        ASSERT_EQ(sigaltstack(nullptr, &first), 0);
        ThreadSignalStack::Register();
        stack_t second{};
        ASSERT_EQ(sigaltstack(nullptr, &second), 0);
        EXPECT_EQ(first.ss_sp, second.ss_sp);
    }).join();
    // Another thread does not see that stack as its own.
    std::thread([] { EXPECT_FALSE(ThreadSignalStack::Registered()); }).join();
}
