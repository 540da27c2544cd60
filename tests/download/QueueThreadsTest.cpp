// The queue loop on the download slots: rows taken in queue order, downloaded, logged, and the
// source rows kept in step; stops, Grab And Open and scan tasks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "DownloadFixture.h"
#include "support/EnvOverride.h"
#include "store/PartialFiles.h"
#include "support/GroupRows.h"

namespace {
// The rows a connection fetched, in order, by the names in their message ids.
std::vector<std::string> RowsFetched(const std::vector<std::string>& commands) {
    std::vector<std::string> names;
    for (const auto& command : commands) {
        if (command.rfind("BODY <", 0) != 0) continue;
        const std::string name = command.substr(6, command.find('.', command.find(".bin") + 4) - 6);
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

class QueueThreads : public DownloadFixture {};

TEST_F(QueueThreads, OneSlotTakesTheRowsInQueueOrderAndLogsThem) {
    std::vector<std::string> ids;
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"}) ids.push_back(Queue(name).Id);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_TRUE(Rows(*core.m_queue).empty());
    EXPECT_EQ(Ids(*core.m_log), ids);
    for (const auto& [name, data] : files) EXPECT_TRUE(Downloaded(name) == data) << name;
    for (const auto& id : ids) EXPECT_EQ(LoggedState(id), STATE_DOWNLOADED);
    EXPECT_EQ(core.run.m_slotText[0].Get(), "Ready...");
    EXPECT_EQ(core.run.m_slotRemaining[0].value.load(), 0);
    EXPECT_EQ(core.run.m_slotProgressPos[0].load(), 0);
}

TEST_F(QueueThreads, ThreeSlotsShareFiveRowsEachTakenOnceInOrder) {
    UseSlots(3);
    const std::vector<std::string> names = {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"};
    for (const auto& name : names) Queue(name, 3);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_TRUE(Rows(*core.m_queue).empty());
    std::multiset<std::string> fetched;
    for (const auto& session : server.Commands()) {
        const auto rows = RowsFetched(session);
        // Each slot takes rows further down the queue only.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        fetched.insert(rows.begin(), rows.end());
    }
    EXPECT_EQ(fetched, std::multiset<std::string>(names.begin(), names.end()));
    for (const auto& name : names) EXPECT_TRUE(Downloaded(name) == files[name]) << name;
    EXPECT_EQ(Rows(*core.m_log).size(), 5u);
}

TEST_F(QueueThreads, OneRowAndThreeSlotsTheOthersEndAtOnce) {
    UseSlots(3);
    FakeConnectionScript stalls;
    stalls.unanswered = {"BODY"};
    server.SetDefaultScript(stalls);
    Queue("only.bin");
    core.StartDownloadThreads();
    // Two slots find the queue empty and end while the third waits for its body.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto busy = [&] {
        int count = 0;
        for (int slot = 0; slot < 3; ++slot) count += core.run.m_slotThreads.IsBusy(slot) ? 1 : 0;
        return count;
    };
    auto bodyAsked = [&] {
        for (const auto& session : server.Commands())
            if (!session.empty() && session.back().rfind("BODY", 0) == 0) return true;
        return false;
    };
    while (!bodyAsked() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    while (busy() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(busy(), 1);
    EXPECT_EQ(server.Connections(), 1);
    core.run.StopAll();
    WaitForSlots();
    EXPECT_EQ(busy(), 0);
}

// Every BODY request of every connection.
std::vector<std::string> BodiesFetched(const std::vector<std::vector<std::string>>& sessions) {
    std::vector<std::string> bodies;
    for (const auto& session : sessions)
        for (const auto& command : session)
            if (command.rfind("BODY ", 0) == 0) bodies.push_back(command);
    return bodies;
}

TEST_F(QueueThreads, TwoSlotsAndThreeRowsNoRowIsTakenTwiceNorARowInHand) {
    UseSlots(2);
    // A row that a slot has in hand: no other slot may take it.
    Attachment inHand = Post("inhand.bin", 3, STATE_DOWNLOADING);
    Attachment stored = inHand;
    ASSERT_EQ(core.m_queue->AddAttachment(&stored), 1);
    const Attachment first = Queue("first.bin", 3);
    const Attachment second = Queue("second.bin", 3);
    core.StartDownloadThreads();
    WaitForSlots();

    const std::vector<std::string> bodies = BodiesFetched(server.Commands());
    const std::set<std::string> distinct(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies.size(), distinct.size()) << "a part was fetched twice";
    std::set<std::string> expected;
    for (const Attachment* row : {&first, &second})
        for (const auto& part : row->partsArray) expected.insert("BODY " + part.MessageId);
    EXPECT_EQ(distinct, expected);
    EXPECT_EQ(LoggedState(first.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(second.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(inHand.Id), 0);
    const auto left = Rows(*core.m_queue);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(std::make_tuple(left[0].Id, left[0].state), std::make_tuple(inHand.Id, int32_t{STATE_DOWNLOADING}));
    EXPECT_TRUE(Downloaded("first.bin") == files["first.bin"]);
    EXPECT_TRUE(Downloaded("second.bin") == files["second.bin"]);
}

// The Queue tab lists a row being downloaded as downloading; it leaves the queue when the log
// has it.
// A row the queue cannot mark as taken (its database refuses writes) is not downloaded: another
// slot could take it too. The slot ends and the row waits.
TEST_F(QueueThreads, ARowThatCannotBeMarkedTakenIsLeft) {
    const Attachment row = Queue("a.bin");
    core.m_queue->Database()->Execute("PRAGMA query_only=1");
    core.StartDownloadThreads();
    WaitForSlots();
    core.m_queue->Database()->Execute("PRAGMA query_only=0");
    for (const auto& session : server.Commands()) EXPECT_TRUE(RowsFetched(session).empty());
    const auto queued = Rows(*core.m_queue);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Id, row.Id);
    EXPECT_EQ(queued[0].state, STATE_QUEUED);
    EXPECT_EQ(LoggedState(row.Id), 0);
}

TEST_F(QueueThreads, ARowStaysInTheQueueAsDownloadingUntilTheLogHoldsIt) {
    core.settings.m_CancelledBackInQueue = 0;
    FakeConnectionScript stalls;
    stalls.unanswered = {"BODY"};
    server.SetDefaultScript(stalls);
    const Attachment slow = Queue("slow.bin");
    const Attachment next = Queue("next.bin");
    core.StartDownloadThreads();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (core.run.m_slotText[0].Get().find("slow.bin") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    std::vector<std::pair<std::string, int32_t>> listed;
    for (const Attachment& row : Rows(*core.m_queue)) listed.emplace_back(row.Id, row.state);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, int32_t>>{{slow.Id, STATE_DOWNLOADING},
                                                                     {next.Id, STATE_QUEUED}}));
    EXPECT_EQ(LoggedState(slow.Id), 0);
    core.run.StopAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(slow.Id), STATE_FAILED);
    EXPECT_EQ(Ids(*core.m_queue), std::vector<std::string>{next.Id});
}

// What a killed run leaves: the row in hand, and the file it claimed (a name of its own beside
// the user's file) half written. Started again, it writes that file anew.
TEST_F(QueueThreads, ADownloadCutShortWritesItsPartialFileAgainNotASecondCopy) {
    core.settings.m_RenameExisting = 1;
    const std::string folder = GroupFolder();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFile(folder + "killed.bin", "the user's own"));
    ASSERT_TRUE(WriteFile(folder + "killed_1.bin", "the first half"));
    Attachment killed = Post("killed.bin", 3, STATE_DOWNLOADING);
    Attachment stored = killed;
    ASSERT_EQ(core.m_queue->AddAttachment(&stored), 1);
    ASSERT_EQ(PartialFiles(core.m_queue).Record(killed.Id, folder + "killed_1.bin"), PartialFiles::Claim::Recorded);
    // A file whose name the user has taken still gets one of its own.
    ASSERT_TRUE(WriteFile(folder + "other.bin", "the user's other"));
    const Attachment other = Queue("other.bin");

    core.ResumeQueue();
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"killed.bin", "killed_1.bin", "other.bin", "other_1.bin"}));
    EXPECT_TRUE(ReadFile(folder + "killed_1.bin") == files["killed.bin"]);
    EXPECT_TRUE(ReadFile(folder + "other_1.bin") == files["other.bin"]);
    EXPECT_EQ(ReadFile(folder + "killed.bin"), "the user's own");
    EXPECT_EQ(ReadFile(folder + "other.bin"), "the user's other");
    EXPECT_EQ(LoggedState(killed.Id), STATE_DOWNLOADED);
    EXPECT_EQ(PartialFiles(core.m_queue).Find(killed.Id), std::nullopt);
}

// Two files that decode to one name, on two slots at once: each gets a name of its own.
TEST_F(QueueThreads, TwoSlotsClaimingOneNameGetTwoFiles) {
    core.settings.m_RenameExisting = 1;
    UseSlots(2);
    Attachment one = Post("one", 3, STATE_QUEUED, "same.bin");
    Attachment two = Post("two", 3, STATE_QUEUED, "same.bin");
    for (Attachment row : {one, two}) ASSERT_EQ(core.m_queue->AddAttachment(&row), 1);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(FileNamesIn(GroupFolder()), (std::vector<std::string>{"same.bin", "same_1.bin"}));
    const std::set<std::string> written = {Downloaded("same.bin"), Downloaded("same_1.bin")};
    EXPECT_EQ(written, (std::set<std::string>{files["one"], files["two"]}));
}

// The source row of a queued file follows it: downloading, then done or failed.
TEST_F(QueueThreads, SourceRowFollowsAndFailuresAreLoggedAsFailed) {
    auto group = std::make_shared<Group>();
    ASSERT_EQ(group->Open(kGroup), 1);
    core.settings.m_subscribedGroups.push_back(group);
    Attachment good = Queue("good.bin");
    Attachment bad = Post("bad.bin");
    bad.partsArray[0].MessageId = "<gone@test>";
    bad.partsArray.resize(1);
    Attachment stored = bad;
    core.m_queue->AddAttachment(&stored);
    for (Attachment row : {good, bad}) {
        row.state = STATE_QUEUED;
        InsertAttachment(*group, row);
    }
    core.settings.m_ConnectionRetries = 1;
    core.settings.m_SkipMissing = 0;
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(LoggedState(good.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(bad.Id), STATE_FAILED);
    Attachment source;
    ASSERT_EQ(group->GetById(good.Id, &source), 1);
    EXPECT_EQ(source.state, STATE_DOWNLOADED);
    ASSERT_EQ(group->GetById(bad.Id, &source), 1);
    EXPECT_EQ(source.state, STATE_FAILED);
    EXPECT_TRUE(Rows(*core.m_queue).empty());
}

TEST_F(QueueThreads, OnlyAStopByTheUserPutsTheRowBack) {
    core.settings.m_CancelledBackInQueue = 1;
    core.settings.m_SkipMissing = 0;
    core.settings.m_ConnectionRetries = 1;
    // A part missing everywhere: failed and logged, never back in the queue.
    Attachment missing = Post("missing.bin");
    missing.partsArray[1].MessageId = "<gone@test>";
    Attachment stored = missing;
    core.m_queue->AddAttachment(&stored);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(LoggedState(missing.Id), STATE_FAILED);
    EXPECT_TRUE(Rows(*core.m_queue).empty());

    // The slot's kill button while a body is on its way: back in the queue (and logged too).
    FakeConnectionScript stalls;
    stalls.unanswered = {"BODY"};
    server.SetDefaultScript(stalls);
    const Attachment killed = Queue("killed.bin");
    core.StartDownloadThreads();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (core.run.m_slotText[0].Get().find("killed.bin") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    core.run.RequestStop(0);
    // The loop goes on with the same row, now first in the queue again: stop the run there.
    const auto requeued = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LoggedState(killed.Id) == 0 && std::chrono::steady_clock::now() < requeued) std::this_thread::yield();
    core.run.StopAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(killed.Id), STATE_FAILED);
    EXPECT_EQ(Ids(*core.m_queue), std::vector<std::string>{killed.Id});
}

// A row scanned while its group had no download folder goes where the group's downloads go.
TEST_F(QueueThreads, RowWithoutAFolderGoesToTheGroupsFolder) {
    Attachment row = Post("nofolder.bin");
    row.dir.clear();
    Attachment stored = row;
    core.m_queue->AddAttachment(&stored);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(LoggedState(row.Id), STATE_DOWNLOADED);
    EXPECT_TRUE(Downloaded("nofolder.bin") == files["nofolder.bin"]);
    Attachment logged;
    ASSERT_EQ(core.m_log->GetById(row.Id, &logged), 1);
    EXPECT_EQ(logged.dir, core.GetDownloadDir(kGroup));
}

TEST_F(QueueThreads, LowDiskSpaceWarnsAndGoesOn) {
    Attachment row = Post("huge.bin");
    // Less than five times the file is free where it goes.
    const auto free = static_cast<uint64_t>(row.bytes * 5 - 1);
    core.SetFreeSpaceReader([free](const std::string&) { return std::optional<uint64_t>(free); });
    Attachment stored = row;
    core.m_queue->AddAttachment(&stored);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Disk almost full..."});
    EXPECT_EQ(LoggedState(row.Id), STATE_DOWNLOADED);
}

TEST_F(QueueThreads, ScanTaskRunsTheScanOnTheSlotAndIsLogged) {
    auto group = std::make_shared<Group>();
    group->SetName(kGroup);
    group->state = 1;
    core.settings.m_subscribedGroups.push_back(group);
    Post("scanned.bin");  // an article for the scan to find
    Attachment task;
    task.state = STATE_SCANTASK;
    task.Id = task.filename = task.newsgroup = kGroup;
    ASSERT_EQ(core.m_queue->AddAttachment(&task), 1);
    core.StartDownloadThreads();
    WaitForSlots();
    EXPECT_EQ(LoggedState(kGroup), STATE_SCANTASK);
    bool scanned = false;
    for (const auto& session : server.Commands())
        for (const auto& command : session) scanned = scanned || command.rfind("XOVER", 0) == 0;
    EXPECT_TRUE(scanned);
}
}  // namespace
