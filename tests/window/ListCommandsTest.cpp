// The list commands' work on real databases: removing, expanding, grabbing and sorting.
#include <future>

#include "CommandFixture.h"
#include "support/FakeServerList.h"
#include "support/IdleSlots.h"
#include "window/GrabAtSchedule.h"
#include "window/ListCommands.h"

namespace {
class ListCommandsThreads : public CommandTest {
protected:
    // Two lone files and a collapsed post of three files.
    std::shared_ptr<Group> Filled(const std::string& name = "alt.binaries.test") {
        auto group = Subscribed(name);
        StoreFile(*group, "first.bin", 2, 100);
        StoreFile(*group, "second.bin", 1, 200);
        for (int file = 1; file <= 3; ++file) StoreFile(*group, FamilyFile("post", file, 3), 1, 300 + file);
        group->Count();
        return group;
    }
    static int64_t Stored(Group& group) { return Scalar(group, "SELECT COUNT(*) FROM attachments"); }
    ListCommands commands{ListContext::Of(core)};
};
}  // namespace

TEST_F(ListCommandsThreads, SelectAllThenRemoveEmptiesTheGroupParentsTakingTheirFiles) {
    auto group = Filled();
    ASSERT_EQ(group->Count(), 3);
    const RowRuns all = AllRows(*group);
    EXPECT_TRUE(ListCommands::ClearsSelection(all));
    ASSERT_TRUE(commands.RemoveFromList({group, all}));
    WaitForWork();
    EXPECT_EQ(Stored(*group), 0);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages"), 0);
    EXPECT_EQ(group->Count(), 0);
    EXPECT_GE(ui.refreshCount(), 1);
}

TEST_F(ListCommandsThreads, RemovingOneRowKeepsTheSelectionSeveralDropIt) {
    auto group = Filled();
    const RowRuns one = Rows({0});
    EXPECT_FALSE(ListCommands::ClearsSelection(one));
    EXPECT_TRUE(ListCommands::ClearsSelection(Rows({0, 2})));
    Attachment first;
    ASSERT_EQ(group->GetAt(0, &first, Group::CacheUse::Bypass), 1);
    ASSERT_TRUE(commands.RemoveFromList({group, one}));
    WaitForWork();
    Attachment gone;
    EXPECT_EQ(group->GetById(first.Id, &gone), 0);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_FALSE(commands.RemoveFromList({group, RowRuns()}));
    EXPECT_FALSE(commands.RemoveFromList({nullptr, one}));
}

// A row above the selected one went after the selection was taken: the command removes the
// row chosen, by its Id, not the one now at its number.
TEST_F(ListCommandsThreads, RemoveFromListTakesTheSelectedRowsById) {
    auto group = Filled();
    const std::vector<std::string> ids = ListedIds(*group);
    ASSERT_EQ(ids.size(), 3u);
    ListSnapshot selection{group, Rows({1}), {ids[1]}};
    ASSERT_EQ(group->DeleteByIds({ids[0]}), 1);
    ASSERT_TRUE(commands.RemoveFromList(std::move(selection)));
    WaitForWork();
    EXPECT_EQ(ListedIds(*group), std::vector<std::string>{ids[2]});
}

TEST_F(ListCommandsThreads, ExpandAllActsOnANewsgroupOnly) {
    auto group = Filled();
    EXPECT_FALSE(commands.ExpandAll(core.m_queue, true));
    EXPECT_FALSE(commands.ExpandAll(core.m_log, true));
    EXPECT_FALSE(commands.ExpandAll(nullptr, true));
    ASSERT_TRUE(commands.ExpandAll(group, true));
    WaitForWork();
    EXPECT_EQ(group->Count(), 6);
    ASSERT_TRUE(commands.ExpandAll(group, false));
    WaitForWork();
    EXPECT_EQ(group->Count(), 3);
}

TEST_F(ListCommandsThreads, MinusOnAChildChangesNothingOnItsParentCollapsesTheFamily) {
    auto group = Filled();
    Attachment parent = Row(*group, FamilyKey("post"));
    ASSERT_EQ(group->SetExpanded(&parent, 1), 1);
    const auto ids = ListedIds(*group);
    ASSERT_EQ(ids.size(), 6u);
    const int64_t parentRow = std::find(ids.begin(), ids.end(), FamilyKey("post")) - ids.begin();
    ASSERT_TRUE(commands.ExpandSelected({group, Rows({parentRow + 1})}, false));  // a child
    WaitForWork();
    EXPECT_EQ(group->Count(), 6);
    ASSERT_TRUE(commands.ExpandSelected({group, Rows({parentRow})}, false));
    WaitForWork();
    EXPECT_EQ(group->Count(), 3);
    EXPECT_EQ(Row(*group, FamilyKey("post")).expanded, 0);
}

TEST_F(ListCommandsThreads, GrabQueuesTheSelectedRowsAParentItsFiles) {
    auto group = Filled();
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = 0;  // nothing downloads
    const auto ids = ListedIds(*group);
    const int64_t parentRow = std::find(ids.begin(), ids.end(), FamilyKey("post")) - ids.begin();
    EXPECT_FALSE(commands.QueueHoldsRows());
    commands.Grab({group, Rows({parentRow})}, false, true);
    WaitForWork();
    EXPECT_EQ(core.m_queue->Count(), 3);
    EXPECT_TRUE(commands.QueueHoldsRows());
    EXPECT_EQ(Row(*group, FamilyFile("post", 2, 3)).state, STATE_QUEUED);
    EXPECT_FALSE(core.run.m_running.load());  // Enqueue Only starts nothing
}

TEST_F(ListCommandsThreads, SortRunsAsBackgroundWork) {
    auto group = Filled();
    group->sortDirection = 0;
    commands.Sort(group, "date");
    WaitForWork();
    EXPECT_EQ(group->SortColumn(), "date");
    EXPECT_EQ(ListedIds(*group).back(), "first.bin");  // the oldest last
}

TEST_F(ListCommandsThreads, AnNzbThatCannotBeWrittenSaysSo) {
    auto group = Filled();
    EXPECT_FALSE(commands.SaveAsNzb({group, RowRuns()}, dir.root() + "/none.nzb"));
    ASSERT_TRUE(commands.SaveAsNzb({group, Rows({0})}, dir.root() + "/missing-folder/out.nzb"));
    WaitForWork();
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Error writing NZB file."});
    EXPECT_FALSE(FileExists(dir.root() + "/missing-folder/out.nzb"));
    ASSERT_TRUE(commands.SaveAsNzb({group, Rows({0})}, dir.root() + "/out.nzb"));
    WaitForWork();
    EXPECT_NE(ReadFile(dir.root() + "/out.nzb").find("first.bin"), std::string::npos);
}

// A selection names row positions; work queued for the group before (here a sort) moves the
// rows, so a command on the selection is refused until that work has ended.
TEST_F(ListCommandsThreads, CommandsOnTheSelectionAreRefusedWhileWorkHoldsTheGroup) {
    auto group = Filled();
    const auto before = ListedIds(*group);
    std::promise<void> release;
    core.m_background.Post(group, [held = release.get_future().share()] { held.wait(); });
    group->sortDirection = 0;
    commands.Sort(group, "date");  // waits behind the job above, then reverses the rows
    EXPECT_TRUE(commands.SelectionMoving(group));
    EXPECT_FALSE(commands.SelectionMoving(core.m_queue));
    EXPECT_FALSE(commands.RemoveFromList({group, Rows({0})}));
    EXPECT_FALSE(commands.ExpandSelected({group, Rows({0})}, true));
    EXPECT_FALSE(commands.Grab({group, Rows({0})}, false, true));
    EXPECT_FALSE(commands.CopySubjects({group, Rows({0})}));
    EXPECT_FALSE(commands.SaveAsNzb({group, Rows({0})}, dir.root() + "/refused.nzb"));
    release.set_value();
    WaitForWork();
    EXPECT_FALSE(commands.SelectionMoving(group));
    auto after = ListedIds(*group);
    EXPECT_EQ(after.size(), before.size());  // nothing removed
    EXPECT_EQ(core.m_queue->Count(), 0);     // nothing queued
    EXPECT_TRUE(ui.clipboardTexts().empty());
    EXPECT_FALSE(FileExists(dir.root() + "/refused.nzb"));
}

TEST_F(ListCommandsThreads, CopySubjectsHandsTheSelectedSubjectsToTheClipboard) {
    auto group = Subscribed("alt.binaries.copy");
    StoreFile(*group, "first.bin", 1, 100);
    StoreFile(*group, "second.bin", 1, 200);
    StoreFile(*group, "third.bin", 1, 300);
    ASSERT_EQ(group->Count(), 3);
    Attachment first, third;
    ASSERT_EQ(group->GetAt(0, &first, Group::CacheUse::Bypass), 1);
    ASSERT_EQ(group->GetAt(2, &third, Group::CacheUse::Bypass), 1);
    EXPECT_FALSE(commands.CopySubjects({group, RowRuns()}));
    ASSERT_TRUE(commands.CopySubjects({group, Rows({0, 2})}));
    WaitForWork();
    EXPECT_EQ(ui.clipboardTexts(), std::vector<std::string>{first.filename + "\r\n" + third.filename + "\r\n"});
}

// A Grab At that falls due while background work holds the shown group (here a sort) or the
// queue (an NZB import) is not lost: it waits, and grabs as soon as they are free.
TEST_F(ListCommandsThreads, GrabAtDueWhileWorkHoldsTheGroupGrabsOnceItIsFree) {
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = 0;  // nothing downloads
    auto group = Filled();
    const std::string firstRow = ListedIds(*group)[0];
    const int64_t now = 1'800'000'000;
    struct Case {
        const char* what;
        bool listHasFocus;
        bool queueBusy;  // else the group
    };
    for (const Case& c : {Case{"the group is sorted", true, false}, Case{"the queue is busy", false, true}}) {
        SCOPED_TRACE(c.what);
        core.ClearQueue();
        if (!c.listHasFocus) {  // the queue must hold rows for a grab without the focus
            Attachment queued = Row(*group, ListedIds(*group)[1]);
            queued.state = STATE_QUEUED;
            ASSERT_EQ(core.m_queue->AddAttachment(&queued), 1);
        }
        std::promise<void> release;
        core.m_background.Post(c.queueBusy ? core.m_queue : group, [held = release.get_future().share()] { held.wait(); });
        GrabAtSchedule grabAt;
        grabAt.Set(now);
        const auto grab = [&] { return commands.GrabNow({group, Rows({0})}, c.listHasFocus) != ListCommands::GrabStart::Busy; };
        EXPECT_FALSE(grabAt.Check(now, grab));
        EXPECT_TRUE(grabAt.Armed());
        release.set_value();
        WaitForWork();
        EXPECT_TRUE(grabAt.Check(now + 1, grab));
        WaitForWork();
        EXPECT_EQ(Row(*group, firstRow).state, STATE_QUEUED);  // row 0 was grabbed
        EXPECT_FALSE(grabAt.Armed());
    }
}

// A Grab At that falls due while the only slot scans queues the rows, and that slot takes them
// up once its scan has ended.
TEST_F(ListCommandsThreads, GrabAtDueWhileTheOnlySlotScansDownloadsOnceTheScanEnds) {
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot == 0 ? 1 : 0;
    core.run.SetWaitHook([](int, int64_t) {});
    std::vector<std::unique_ptr<FakeNntpServer>> fakes;
    ServerList servers;
    FakeNntpServer& server = StartFakeServer(fakes, servers, "127.0.0.1");
    core.settings.SetServers(servers);
    core.settings.m_BaseDir = dir.root() + "/downloads";
    core.settings.m_AutoCreateDirs = 1;
    core.settings.m_RetentionDays = 0;  // the rows below are dated long ago
    core.settings.m_ConnectionRetries = 1;
    auto group = Filled();
    server.AddGroup(group->Name());
    const std::string grabbed = ListedIds(*group)[0];
    server.HoldReplies("XOVER");
    core.ScanGroup(group);
    ASSERT_TRUE(server.WaitForCommand("XOVER"));

    const int64_t now = 1'800'000'000;
    GrabAtSchedule grabAt;
    grabAt.Set(now);
    EXPECT_TRUE(grabAt.Check(now, [&] { return commands.GrabNow({group, Rows({0})}, true) != ListCommands::GrabStart::Busy; }));
    WaitForWork();
    EXPECT_EQ(Row(*group, grabbed).state, STATE_QUEUED);
    server.ReleaseReplies("XOVER");
    ASSERT_TRUE(WaitForIdleSlots(core.run, std::chrono::seconds(60)));

    // The server has no such article: the row is asked for, then logged as failed.
    EXPECT_TRUE(server.WaitForCommand("BODY <" + grabbed + ".1@test>"));
    Attachment logged;
    EXPECT_EQ(core.m_log->GetById(grabbed, &logged), 1);
    EXPECT_EQ(logged.state, STATE_FAILED);
    EXPECT_EQ(core.m_queue->GetById(grabbed, &logged), 0);
}
