// Scan, Reset Group and Remove Group: one test of running work, stable group objects.
#include <future>

#include "CommandFixture.h"
#include "store/OpenGroups.h"
#include "window/GroupCommands.h"

namespace {
// Every test gets commands bound to the core of the fixture.
class GroupCommandsThreads : public CommandTest {
protected:
    // Holds a slot busy until the returned promise is set.
    std::promise<void> BusySlot(int slot) {
        std::promise<void> release;
        // The slot's thread waits on a copy of the promise's future, so it runs until the caller
        // sets the returned promise, and that must happen before the test ends.
        EXPECT_TRUE(core.run.m_slotThreads.Start(slot, [held = release.get_future().share()] { held.wait(); }));
        return release;
    }
    GroupCommands commands{GroupContext::Of(core)};
};
}  // namespace

TEST_F(GroupCommandsThreads, RemoveIsRefusedWhileWorkRuns) {
    auto group = Subscribed("alt.binaries.kept");
    StoreFile(*group, "file.bin", 1);
    auto slot = BusySlot(4);
    EXPECT_TRUE(core.WorkIsRunning());
    EXPECT_EQ(commands.Remove(group), GroupCommands::Outcome::Refused);
    // The refusal is shown to the user as a message.
    EXPECT_EQ(ui.messages(), std::vector<std::string>{GroupCommands::kRemoveRefused});
    slot.set_value();
    // Waiting for the slot to go idle means the background check below is the only work still
    // running.
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(10)));

    // Background work counts too.
    std::promise<void> release;
    // Work posted with no group still counts as running work.
    core.m_background.Post(nullptr, [held = release.get_future().share()] { held.wait(); });
    EXPECT_TRUE(core.WorkIsRunning());
    EXPECT_EQ(commands.Remove(group), GroupCommands::Outcome::Refused);
    release.set_value();
    WaitForWork();

    // After both refusals the group is still subscribed, open and registered; a null group gives
    // Nothing.
    EXPECT_EQ(core.settings.m_subscribedGroups.size(), 1u);
    EXPECT_TRUE(group->IsOpen());
    EXPECT_EQ(OpenGroups().Find("alt.binaries.kept"), group);
    EXPECT_EQ(commands.Remove(nullptr), GroupCommands::Outcome::Nothing);
}

TEST_F(GroupCommandsThreads, ARemovedGroupIsClosedAndUnregisteredButNotFreedUnderItsHolders) {
    auto kept = Subscribed("alt.binaries.first");
    auto removed = Subscribed("alt.binaries.second");
    auto last = Subscribed("alt.binaries.third");
    StoreFile(*removed, "file.bin", 2);
    const std::string path = removed->Path();
    const Group* address = removed.get();
    // The weak pointer shows whether the object has been freed.
    std::weak_ptr<Group> held = removed;  // as the article list or a thread would hold it

    // The subscription list and the open-group registry drop the group at once, while the closing
    // and file removal finish in the background work.
    EXPECT_EQ(commands.Remove(removed), GroupCommands::Outcome::Started);
    EXPECT_EQ(core.settings.m_subscribedGroups, (std::vector<std::shared_ptr<Group>>{kept, last}));
    EXPECT_EQ(OpenGroups().Find("alt.binaries.second"), nullptr);
    EXPECT_EQ(OpenGroups().Find("alt.binaries.third"), last);
    WaitForWork();
    ASSERT_FALSE(held.expired());
    // The holder still finds the same object, now closed and empty, and its file is gone; the
    // other groups stay open.
    EXPECT_EQ(removed.get(), address);
    EXPECT_FALSE(removed->IsOpen());
    EXPECT_EQ(removed->Count(), 0);  // a holder finds a closed group, not freed memory
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(kept->IsOpen());
    EXPECT_TRUE(last->IsOpen());
}

TEST_F(GroupCommandsThreads, ResetAsksFirstAndEmptiesTheDatabase) {
    auto group = Subscribed("alt.binaries.reset");
    StoreFile(*group, "file.bin", 2);
    group->lastscanned = 1234;
    group->SetSortColumn("bytes");

    ui.setAnswer(Answer::No);
    // Answering No changes nothing, although the question was asked.
    EXPECT_EQ(commands.Reset(group), GroupCommands::Outcome::Nothing);
    WaitForWork();
    EXPECT_EQ(ui.questions(), std::vector<std::string>{"Are you Sure?"});
    EXPECT_EQ(group->Count(), 1);

    ui.setAnswer(Answer::Yes);
    EXPECT_EQ(commands.Reset(group), GroupCommands::Outcome::Started);
    WaitForWork();
    EXPECT_TRUE(group->IsOpen());
    EXPECT_EQ(group->Count(), 0);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 0);
    EXPECT_EQ(group->lastscanned.load(), 0);
    // Reset empties the rows and clears the scan mark but keeps the sort column and the
    // subscription.
    EXPECT_EQ(group->SortColumn(), "bytes");
    EXPECT_EQ(core.settings.m_subscribedGroups.size(), 1u);
}

TEST_F(GroupCommandsThreads, ResetIsRefusedWhileWorkRunsOrWaits) {
    auto group = Subscribed("alt.binaries.busy");
    StoreFile(*group, "file.bin", 1);
    ui.setAnswer(Answer::Yes);
    auto slot = BusySlot(2);
    // The refusal comes before the question, so no question is asked in this test.
    EXPECT_EQ(commands.Reset(group), GroupCommands::Outcome::Refused);
    slot.set_value();
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(10)));

    // A job that waits may start slot threads (a scan does) before a reset would run.
    std::promise<void> release;
    // Posted work that has not run yet counts too.
    core.m_background.Post(group, [held = release.get_future().share()] { held.wait(); });
    EXPECT_EQ(commands.Reset(group), GroupCommands::Outcome::Refused);
    release.set_value();
    WaitForWork();
    EXPECT_TRUE(ui.questions().empty());
    // One message for each of the two refusals.
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{GroupCommands::kResetRefused, GroupCommands::kResetRefused}));
    EXPECT_EQ(group->Count(), 1);
}

TEST_F(GroupCommandsThreads, TheCurrentGroupIsOpenedUnlessWorkHoldsIt) {
    auto group = std::make_shared<Group>();
    group->SetName("alt.binaries.opened");
    // A group that no work holds is opened and handed back as the same pointer.
    EXPECT_EQ(commands.Opened(group), group);
    EXPECT_TRUE(group->IsOpen());
    auto busy = std::make_shared<Group>();
    busy->SetName("alt.binaries.busy");
    std::promise<void> release;
    core.m_background.Post(busy, [held = release.get_future().share()] { held.wait(); });
    // While background work holds the group, it is handed back without being opened.
    EXPECT_FALSE(commands.Opened(busy)->IsOpen());
    release.set_value();
    WaitForWork();
    EXPECT_EQ(commands.Opened(nullptr), nullptr);
}
