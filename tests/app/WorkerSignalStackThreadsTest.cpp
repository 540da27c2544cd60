// Every worker thread runs on an alternate signal stack of its own, so that the crash report is
// written also when a worker's stack overflows.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "app/BackgroundWork.h"
#include "slots/SlotThreads.h"
#include "store/Group.h"
#include "threads/ThreadSignalStack.h"

TEST(WorkerSignalStackThreads, BackgroundJobsAndSlotThreadsRunOnOne) {
    BackgroundWork work([] {});
    std::promise<bool> job;
    work.Post(std::make_shared<Group>(), [&] { job.set_value(ThreadSignalStack::Registered()); });
    EXPECT_TRUE(job.get_future().get());
    work.Join();

    SlotThreads slots;
    std::promise<bool> slot;
    ASSERT_TRUE(slots.Start(0, [&] { slot.set_value(ThreadSignalStack::Registered()); }));
    EXPECT_TRUE(slot.get_future().get());
    slots.JoinAll();
}
