// The queue loop on the download slots: rows taken in queue order, downloaded, logged, and the
// source rows kept in step; stops, Grab And Open and scan tasks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "DownloadFixture.h"
#include "support/EnvOverride.h"
#include "store/PartialFiles.h"
#include "store/ProcessSettings.h"
#include "support/GroupRows.h"
#include "support/WaitFor.h"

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

// How long a test waits for the slots: long enough for a run under the thread sanitizer.
constexpr std::chrono::seconds kSlotWait{30};

// The slots whose status says they wait for the file `name` that another slot writes.
std::vector<int> SlotsWaitingFor(RunState& run, const std::string& name) {
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (run.m_slotText[slot].Get().rfind("Waiting for " + name + ",", 0) == 0) slots.push_back(slot);
    return slots;
}

std::string Body(const MessageVars& part) { return "BODY " + part.MessageId; }

class QueueThreads : public DownloadFixture {
protected:
    // Queues the holder and the other rows and starts the slots so that the holder has its file
    // open (it has asked for its last part, whose reply is held back until the test releases it)
    // before any other row has its first part.
    void StartWithTheFileHeld(const Attachment& holder, const std::vector<Attachment>& others) {
        Attachment row = holder;
        ASSERT_EQ(work.queue->AddAttachment(&row), 1);
        for (const Attachment& other : others) {
            row = other;
            ASSERT_EQ(work.queue->AddAttachment(&row), 1);
        }
        server.HoldReplies(Body(holder.partsArray.back()));
        for (const Attachment& other : others) server.HoldReplies(Body(other.partsArray[0]));
        work.downloads.StartAll();
        ASSERT_TRUE(server.WaitForCommand(Body(holder.partsArray.back())));
        for (const Attachment& other : others) server.ReleaseReplies(Body(other.partsArray[0]));
    }
};

TEST_F(QueueThreads, OneSlotTakesTheRowsInQueueOrderAndLogsThem) {
    std::vector<std::string> ids;
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"}) ids.push_back(Queue(name).Id);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_TRUE(Rows(*work.queue).empty());
    EXPECT_EQ(Ids(*work.log), ids);
    for (const auto& [name, data] : files) EXPECT_TRUE(Downloaded(name) == data) << name;
    for (const auto& id : ids) EXPECT_EQ(LoggedState(id), STATE_DOWNLOADED);
    EXPECT_EQ(work.run.m_slotText[0].Get(), "Ready...");
    EXPECT_EQ(work.run.m_slotRemaining[0].value.load(), 0);
    EXPECT_EQ(work.run.m_slotProgressPos[0].load(), 0);
}

TEST_F(QueueThreads, ThreeSlotsShareFiveRowsEachTakenOnceInOrder) {
    UseSlots(3);
    const std::vector<std::string> names = {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"};
    for (const auto& name : names) Queue(name, 3);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_TRUE(Rows(*work.queue).empty());
    std::multiset<std::string> fetched;
    for (const auto& session : server.Commands()) {
        const auto rows = RowsFetched(session);
        // Each slot takes rows further down the queue only.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        fetched.insert(rows.begin(), rows.end());
    }
    EXPECT_EQ(fetched, std::multiset<std::string>(names.begin(), names.end()));
    for (const auto& name : names) EXPECT_TRUE(Downloaded(name) == files[name]) << name;
    EXPECT_EQ(Rows(*work.log).size(), 5u);
}

TEST_F(QueueThreads, OneRowAndThreeSlotsTheOthersEndAtOnce) {
    UseSlots(3);
    FakeConnectionScript stalls;
    stalls.unanswered = {"BODY"};
    server.SetDefaultScript(stalls);
    Queue("only.bin");
    work.downloads.StartAll();
    // Two slots find the queue empty and end while the third waits for its body.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto busy = [&] {
        int count = 0;
        for (int slot = 0; slot < 3; ++slot) count += work.run.m_slotThreads.IsBusy(slot) ? 1 : 0;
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
    work.run.StopAll();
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
    ASSERT_EQ(work.queue->AddAttachment(&stored), 1);
    const Attachment first = Queue("first.bin", 3);
    const Attachment second = Queue("second.bin", 3);
    work.downloads.StartAll();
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
    const auto left = Rows(*work.queue);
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
    work.queue->Database()->Execute("PRAGMA query_only=1");
    work.downloads.StartAll();
    WaitForSlots();
    work.queue->Database()->Execute("PRAGMA query_only=0");
    for (const auto& session : server.Commands()) EXPECT_TRUE(RowsFetched(session).empty());
    const auto queued = Rows(*work.queue);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].Id, row.Id);
    EXPECT_EQ(queued[0].state, STATE_QUEUED);
    EXPECT_EQ(LoggedState(row.Id), 0);
}

TEST_F(QueueThreads, ARowStaysInTheQueueAsDownloadingUntilTheLogHoldsIt) {
    work.options.m_CancelledBackInQueue = 0;
    FakeConnectionScript stalls;
    stalls.unanswered = {"BODY"};
    server.SetDefaultScript(stalls);
    const Attachment slow = Queue("slow.bin");
    const Attachment next = Queue("next.bin");
    work.downloads.StartAll();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (work.run.m_slotText[0].Get().find("slow.bin") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    std::vector<std::pair<std::string, int32_t>> listed;
    for (const Attachment& row : Rows(*work.queue)) listed.emplace_back(row.Id, row.state);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, int32_t>>{{slow.Id, STATE_DOWNLOADING},
                                                                     {next.Id, STATE_QUEUED}}));
    EXPECT_EQ(LoggedState(slow.Id), 0);
    work.run.StopAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(slow.Id), STATE_FAILED);
    EXPECT_EQ(Ids(*work.queue), std::vector<std::string>{next.Id});
}

// What a killed run leaves: the row in hand, and the file it claimed (a name of its own beside
// the user's file) half written. Started again, it writes that file anew.
TEST_F(QueueThreads, ADownloadCutShortWritesItsPartialFileAgainNotASecondCopy) {
    work.options.m_RenameExisting = 1;
    const std::string folder = GroupFolder();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFile(folder + "killed.bin", "the user's own"));
    ASSERT_TRUE(WriteFile(folder + "killed_1.bin", "the first half"));
    Attachment killed = Post("killed.bin", 3, STATE_DOWNLOADING);
    Attachment stored = killed;
    ASSERT_EQ(work.queue->AddAttachment(&stored), 1);
    ASSERT_EQ(PartialFiles(work.queue).Record(killed.Id, folder + "killed_1.bin"), PartialFiles::Claim::Recorded);
    // A file whose name the user has taken still gets one of its own.
    ASSERT_TRUE(WriteFile(folder + "other.bin", "the user's other"));
    const Attachment other = Queue("other.bin");

    work.rows.Resume();
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"killed.bin", "killed_1.bin", "other.bin", "other_1.bin"}));
    EXPECT_TRUE(ReadFile(folder + "killed_1.bin") == files["killed.bin"]);
    EXPECT_TRUE(ReadFile(folder + "other_1.bin") == files["other.bin"]);
    EXPECT_EQ(ReadFile(folder + "killed.bin"), "the user's own");
    EXPECT_EQ(ReadFile(folder + "other.bin"), "the user's other");
    EXPECT_EQ(LoggedState(killed.Id), STATE_DOWNLOADED);
    EXPECT_EQ(PartialFiles(work.queue).Find(killed.Id), std::nullopt);
}

// Two files that decode to one name, on two slots at once: each gets a name of its own.
TEST_F(QueueThreads, TwoSlotsClaimingOneNameGetTwoFiles) {
    work.options.m_RenameExisting = 1;
    UseSlots(2);
    Attachment one = Post("one", 3, STATE_QUEUED, "same.bin");
    Attachment two = Post("two", 3, STATE_QUEUED, "same.bin");
    for (Attachment row : {one, two}) ASSERT_EQ(work.queue->AddAttachment(&row), 1);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(FileNamesIn(GroupFolder()), (std::vector<std::string>{"same.bin", "same_1.bin"}));
    const std::set<std::string> written = {Downloaded("same.bin"), Downloaded("same_1.bin")};
    EXPECT_EQ(written, (std::set<std::string>{files["one"], files["two"]}));
}

// Two files of one name on two slots at once, without RenameExisting: the file is never written
// by both. The row that finds the file open waits until the other slot has closed it and then
// overwrites it, as one slot would; each row is logged downloaded once its own bytes are written.
TEST_F(QueueThreads, TwoSlotsWritingOneNameTakeTurns) {
    work.options.m_RenameExisting = 0;
    UseSlots(2);
    const Attachment first = Post("first", 3, STATE_QUEUED, "same.bin");
    const Attachment second = Post("second", 2, STATE_QUEUED, "same.bin");
    for (Attachment row : {first, second}) ASSERT_EQ(work.queue->AddAttachment(&row), 1);
    // The first row keeps the file open, its last part held back; the second row's first part
    // comes only then.
    const std::string firstRowsLast = "BODY " + first.partsArray[2].MessageId;
    const std::string secondRowsFirst = "BODY " + second.partsArray[0].MessageId;
    server.HoldReplies(firstRowsLast);
    server.HoldReplies(secondRowsFirst);
    work.downloads.StartAll();
    // The last part is asked for once the first one has been written.
    ASSERT_TRUE(server.WaitForCommand(firstRowsLast));
    ASSERT_TRUE(server.WaitForCommand(secondRowsFirst));
    server.ReleaseReplies(secondRowsFirst);
    WaitFor([&] { return !SlotsWaitingFor(work.run, "same.bin").empty() || LoggedState(second.Id) != 0; }, kSlotWait);
    server.ReleaseReplies(firstRowsLast);
    WaitForSlots();

    EXPECT_EQ(LoggedState(first.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(second.Id), STATE_DOWNLOADED);
    EXPECT_EQ(FileNamesIn(GroupFolder()), std::vector<std::string>{"same.bin"});
    EXPECT_TRUE(Downloaded("same.bin") == files["second"]) << "the file holds parts of both";
}

// The wait for a file that another slot writes is the row's own time, not the server's: a part
// that then fails its check is tried again on the same server, as it would be without the wait.
TEST_F(QueueThreads, TheWaitForAFileIsNotChargedToTheServer) {
    const int64_t savedTimeout = SocketTimeout.load();
    SocketTimeout = 1;  // the server has 3 s for each part
    FakeConnectionScript slow;
    slow.replyDelayMs = 250;  // the first row writes its 20 parts for 5 s
    server.SetDefaultScript(slow);
    work.options.m_RenameExisting = 0;
    UseSlots(2);
    const Attachment first = Post("first", 20, STATE_QUEUED, "same.bin");
    const Attachment second = Post("second", 2, STATE_QUEUED, "same.bin");
    // The second row's first part fails its CRC whenever it comes.
    FakeArticle damaged;
    damaged.messageId = second.partsArray[0].MessageId;
    damaged.group = kGroup;
    damaged.number = second.partsArray[0].ArticleId;
    std::vector<std::string> lines = YencPost(files["second"], "same.bin", 2000)[0];
    std::string& trailer = lines.back();
    trailer.back() = trailer.back() == '0' ? '1' : '0';
    damaged.body = ServerText(lines);
    server.AddArticle(std::move(damaged));

    // The first row has the file open (it asks for its second part) before the second is queued.
    Attachment row = first;
    ASSERT_EQ(work.queue->AddAttachment(&row), 1);
    work.downloads.StartAll();
    ASSERT_TRUE(server.WaitForCommand("BODY " + first.partsArray[1].MessageId));
    row = second;
    ASSERT_EQ(work.queue->AddAttachment(&row), 1);
    work.downloads.StartAll();
    WaitForSlots();
    SocketTimeout = savedTimeout;

    const std::string secondRowsFirst = "BODY " + second.partsArray[0].MessageId;
    int64_t asked = 0;
    for (const auto& session : server.Commands()) asked += std::count(session.begin(), session.end(), secondRowsFirst);
    EXPECT_GT(asked, 1) << "the damaged part was not tried again";
    EXPECT_EQ(LoggedState(first.Id), STATE_DOWNLOADED);
}

// A row waits only for the very file another slot writes: the name its data give after the
// file-name sanitiser, in its own folder, with its own case. The first row keeps its file open
// (its last part held back) until the others have opened theirs or wait.
TEST_F(QueueThreads, OnlyTheSameFileIsWaitedFor) {
    UseSlots(4);
    const Attachment holder = Post("holder", 3, STATE_QUEUED, "x:y.bin");
    const Attachment sameFile = Post("samefile", 2, STATE_QUEUED, "x?y.bin");
    const Attachment otherCase = Post("othercase", 2, STATE_QUEUED, "X_y.bin");
    Attachment otherFolder = Post("otherfolder", 2, STATE_QUEUED, "x_y.bin");
    otherFolder.dir = work.options.m_BaseDir + "/elsewhere/";
    ASSERT_NO_FATAL_FAILURE(StartWithTheFileHeld(holder, {sameFile, otherCase, otherFolder}));

    ASSERT_TRUE(WaitFor([&] { return LoggedState(otherCase.Id) != 0 && LoggedState(otherFolder.Id) != 0; }, kSlotWait));
    EXPECT_EQ(LoggedState(otherCase.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(otherFolder.Id), STATE_DOWNLOADED);
    EXPECT_TRUE(WaitFor([&] { return SlotsWaitingFor(work.run, "x_y.bin").size() == 1; }, kSlotWait));
    EXPECT_EQ(LoggedState(sameFile.Id), 0);
    server.ReleaseReplies(Body(holder.partsArray[2]));
    WaitForSlots();

    EXPECT_EQ(LoggedState(holder.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(sameFile.Id), STATE_DOWNLOADED);
    EXPECT_EQ(FileNamesIn(GroupFolder()), (std::vector<std::string>{"X_y.bin", "x_y.bin"}));
    EXPECT_TRUE(Downloaded("x_y.bin") == files["samefile"]) << "the file holds parts of both";
    EXPECT_TRUE(Downloaded("X_y.bin") == files["othercase"]);
    EXPECT_TRUE(ReadFile(otherFolder.dir + "x_y.bin") == files["otherfolder"]);
}

// A row that decodes its whole file from one part, or its parts in UUencode or base64, waits for
// a file another slot writes as a yEnc row does, and then overwrites it with its own bytes.
TEST_F(QueueThreads, ARowWaitsForTheFileWhateverItsEncoding) {
    UseSlots(2);
    const std::string data = RandomBytes(3000, 77);
    auto inTwo = [](std::vector<std::string> first, const std::vector<std::string>& lines) {
        std::vector<std::string> second(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2), lines.end());
        first.insert(first.end(), lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2));
        return std::vector<std::vector<std::string>>{first, second};
    };
    std::vector<std::string> uuLines = UULines(data);
    uuLines.insert(uuLines.end(), {"`", "end"});
    std::vector<std::string> single = {"=ybegin line=128 size=3000 name=single.bin"};
    Append(single, YencLines(data));
    single.push_back("=yend size=3000 crc32=" + YencCrc(data));
    const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> cases = {
        {"uu.bin", inTwo({"begin 644 uu.bin"}, uuLines)},
        {"base64.bin", inTwo({"Content-Type: application/octet-stream; name=\"base64.bin\"",
                              "Content-Transfer-Encoding: base64", ""},
                             Base64Lines(data))},
        {"single.bin", {single}},
    };
    for (const auto& encoded : cases) {
        const std::string& name = encoded.first;
        SCOPED_TRACE(name);
        const Attachment holder = Post("holder-" + name, 3, STATE_QUEUED, name);
        const Attachment waiter = PostBodies("waiter-" + name, encoded.second);
        ASSERT_NO_FATAL_FAILURE(StartWithTheFileHeld(holder, {waiter}));
        ASSERT_TRUE(WaitFor([&] { return SlotsWaitingFor(work.run, name).size() == 1; }, kSlotWait));
        server.ReleaseReplies(Body(holder.partsArray[2]));
        WaitForSlots();
        EXPECT_EQ(LoggedState(holder.Id), STATE_DOWNLOADED);
        EXPECT_EQ(LoggedState(waiter.Id), STATE_DOWNLOADED);
        EXPECT_TRUE(Downloaded(name) == data) << "the file holds parts of both";
    }
}

// The kill button of a slot that waits for a file ends the wait at once; with
// CancelledBackInQueue the row goes back into the queue (logged as failed all the same), and
// the slot takes it again and waits again until the file is free.
TEST_F(QueueThreads, AKillWhileWaitingForAFilePutsTheRowBack) {
    work.options.m_CancelledBackInQueue = 1;
    UseSlots(2);
    const Attachment holder = Post("holder", 3, STATE_QUEUED, "same.bin");
    const Attachment waiter = Post("waiter", 2, STATE_QUEUED, "same.bin");
    ASSERT_NO_FATAL_FAILURE(StartWithTheFileHeld(holder, {waiter}));
    std::vector<int> waiting;
    ASSERT_TRUE(WaitFor([&] { return (waiting = SlotsWaitingFor(work.run, "same.bin")).size() == 1; }, kSlotWait));

    work.run.RequestStop(waiting[0]);
    ASSERT_TRUE(WaitFor([&] { return LoggedState(waiter.Id) != 0; }, kSlotWait));
    EXPECT_EQ(LoggedState(waiter.Id), STATE_FAILED);
    ASSERT_TRUE(WaitFor([&] { return SlotsWaitingFor(work.run, "same.bin").size() == 1; }, kSlotWait));
    server.ReleaseReplies(Body(holder.partsArray[2]));
    WaitForSlots();

    EXPECT_TRUE(Rows(*work.queue).empty());
    EXPECT_EQ(LoggedState(holder.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(waiter.Id), STATE_DOWNLOADED);
    EXPECT_TRUE(Downloaded("same.bin") == files["waiter"]);
}

// Rows grabbed while the only slot scans wait in the queue until the scan has ended; then that
// slot takes them, in queue order, a scan task behind them included.
TEST_F(QueueThreads, RowsGrabbedWhileTheOnlySlotScansAreDownloadedOnceTheScanEnds) {
    auto group = std::make_shared<Group>();
    group->SetName(kGroup);
    group->state = 1;
    work.options.m_subscribedGroups.push_back(group);
    server.HoldReplies("XOVER");
    ASSERT_EQ(work.scan.Start(group).threads.size(), 1u);
    ASSERT_TRUE(server.WaitForCommand("XOVER"));

    const Attachment grabbed = Queue("grabbed.bin");
    Attachment task;
    task.state = STATE_SCANTASK;
    task.Id = task.filename = task.newsgroup = kGroup;
    ASSERT_EQ(work.queue->AddAttachment(&task), 1);
    work.downloads.StartAll();  // what a grab (or a Grab At) does once the rows are queued
    server.ReleaseReplies("XOVER");
    WaitForSlots();

    EXPECT_TRUE(Rows(*work.queue).empty());
    EXPECT_EQ(LoggedState(grabbed.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(kGroup), STATE_SCANTASK);
    EXPECT_TRUE(Downloaded("grabbed.bin") == files["grabbed.bin"]);
    // One slot: its connections, in the order it made them, show the order of its work.
    std::vector<std::string> steps;
    for (const auto& session : server.Commands())
        for (const auto& command : session)
            for (const char* verb : {"XOVER", "BODY"})
                if (command.rfind(verb, 0) == 0 && (steps.empty() || steps.back() != verb)) steps.push_back(verb);
    EXPECT_EQ(steps, (std::vector<std::string>{"XOVER", "BODY", "XOVER"}));
}

// Stop ends every task, a grab still waiting for a busy slot included: the rows it queued stay
// queued, also when the next run begins (a scan of another group) before that slot's scan has
// ended. The window holds the scanned group's database meanwhile, so the stopped scan cannot end
// before the test says.
TEST_F(QueueThreads, AStopForgetsAGrabThatWaitsForABusySlot) {
    auto group = std::make_shared<Group>();
    group->SetName(kGroup);
    group->state = 1;
    work.options.m_subscribedGroups.push_back(group);
    auto other = std::make_shared<Group>();
    other->SetName("alt.binaries.other");
    other->state = 1;
    server.AddGroup(other->Name());
    server.HoldReplies("XOVER");
    ASSERT_EQ(work.scan.Start(group).threads.size(), 1u);
    ASSERT_TRUE(server.WaitForCommand("XOVER"));

    const Attachment grabbed = Queue("grabbed.bin");
    work.downloads.StartAll();  // the only slot scans: the rows wait for it
    {
        std::lock_guard reading(group->Database()->lock);
        work.run.StopAll();
        EXPECT_TRUE(work.scan.Start(other).queued);  // a new run while the stopped scan ends
    }
    server.ReleaseReplies("XOVER");
    WaitForSlots();

    EXPECT_TRUE(BodiesFetched(server.Commands()).empty());
    EXPECT_EQ(LoggedState(grabbed.Id), 0);
    std::set<std::string> queued;
    for (const Attachment& row : Rows(*work.queue)) queued.insert(row.Id);
    EXPECT_EQ(queued, (std::set<std::string>{grabbed.Id, other->Name()}));
}

// The source row of a queued file follows it: downloading, then done or failed.
TEST_F(QueueThreads, SourceRowFollowsAndFailuresAreLoggedAsFailed) {
    auto group = std::make_shared<Group>();
    ASSERT_EQ(group->Open(kGroup), 1);
    work.options.m_subscribedGroups.push_back(group);
    Attachment good = Queue("good.bin");
    Attachment bad = Post("bad.bin");
    bad.partsArray[0].MessageId = "<gone@test>";
    bad.partsArray.resize(1);
    Attachment stored = bad;
    work.queue->AddAttachment(&stored);
    for (Attachment row : {good, bad}) {
        row.state = STATE_QUEUED;
        InsertAttachment(*group, row);
    }
    work.options.m_ConnectionRetries = 1;
    work.options.m_SkipMissing = 0;
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(good.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(bad.Id), STATE_FAILED);
    Attachment source;
    ASSERT_EQ(group->GetById(good.Id, &source), 1);
    EXPECT_EQ(source.state, STATE_DOWNLOADED);
    ASSERT_EQ(group->GetById(bad.Id, &source), 1);
    EXPECT_EQ(source.state, STATE_FAILED);
    EXPECT_TRUE(Rows(*work.queue).empty());
}

TEST_F(QueueThreads, OnlyAStopByTheUserPutsTheRowBack) {
    work.options.m_CancelledBackInQueue = 1;
    work.options.m_SkipMissing = 0;
    work.options.m_ConnectionRetries = 1;
    // A part missing everywhere: failed and logged, never back in the queue.
    Attachment missing = Post("missing.bin");
    missing.partsArray[1].MessageId = "<gone@test>";
    Attachment stored = missing;
    work.queue->AddAttachment(&stored);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(missing.Id), STATE_FAILED);
    EXPECT_TRUE(Rows(*work.queue).empty());

    // The slot's kill button while a body is on its way: back in the queue (and logged too).
    FakeConnectionScript stalls;
    stalls.unanswered = {"BODY"};
    server.SetDefaultScript(stalls);
    const Attachment killed = Queue("killed.bin");
    work.downloads.StartAll();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (work.run.m_slotText[0].Get().find("killed.bin") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    work.run.RequestStop(0);
    // The loop goes on with the same row, now first in the queue again: stop the run there.
    const auto requeued = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LoggedState(killed.Id) == 0 && std::chrono::steady_clock::now() < requeued) std::this_thread::yield();
    work.run.StopAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(killed.Id), STATE_FAILED);
    EXPECT_EQ(Ids(*work.queue), std::vector<std::string>{killed.Id});
}

// A row scanned while its group had no download folder goes where the group's downloads go.
TEST_F(QueueThreads, RowWithoutAFolderGoesToTheGroupsFolder) {
    Attachment row = Post("nofolder.bin");
    row.dir.clear();
    Attachment stored = row;
    work.queue->AddAttachment(&stored);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(row.Id), STATE_DOWNLOADED);
    EXPECT_TRUE(Downloaded("nofolder.bin") == files["nofolder.bin"]);
    Attachment logged;
    ASSERT_EQ(work.log->GetById(row.Id, &logged), 1);
    EXPECT_EQ(logged.dir, work.directories.GetDownloadDir(kGroup));
}

TEST_F(QueueThreads, LowDiskSpaceWarnsAndGoesOn) {
    Attachment row = Post("huge.bin");
    // Less than five times the file is free where it goes.
    const auto free = static_cast<uint64_t>(row.bytes * 5 - 1);
    work.directories.SetFreeSpaceReader([free](const std::string&) { return std::optional<uint64_t>(free); });
    Attachment stored = row;
    work.queue->AddAttachment(&stored);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(work.ui.messages(), std::vector<std::string>{"Disk almost full..."});
    EXPECT_EQ(LoggedState(row.Id), STATE_DOWNLOADED);
}

TEST_F(QueueThreads, ScanTaskRunsTheScanOnTheSlotAndIsLogged) {
    auto group = std::make_shared<Group>();
    group->SetName(kGroup);
    group->state = 1;
    work.options.m_subscribedGroups.push_back(group);
    Post("scanned.bin");  // an article for the scan to find
    Attachment task;
    task.state = STATE_SCANTASK;
    task.Id = task.filename = task.newsgroup = kGroup;
    ASSERT_EQ(work.queue->AddAttachment(&task), 1);
    work.downloads.StartAll();
    WaitForSlots();
    EXPECT_EQ(LoggedState(kGroup), STATE_SCANTASK);
    bool scanned = false;
    for (const auto& session : server.Commands())
        for (const auto& command : session) scanned = scanned || command.rfind("XOVER", 0) == 0;
    EXPECT_TRUE(scanned);
}
}  // namespace
