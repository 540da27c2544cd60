// Start-up after a run that was cut short: the rows it left in hand in the queue.
#include "DownloadFixture.h"
#include "store/PartialFiles.h"

namespace {
class ResumeQueue : public DownloadFixture {};

// Six rows go both to the queue and to the subscribed group; c.bin and f.bin already finished, and
// f.bin's log write also went through.
TEST_F(ResumeQueue, RowsBeingDownloadedAreQueuedAgainInTheirOrderAndFinishedOnesMoveToTheLog) {
    auto source = std::make_shared<Group>();
    ASSERT_EQ(source->Open(kGroup), 1);
    core.settings.m_subscribedGroups.push_back(source);
    const std::vector<std::pair<std::string, int32_t>> left = {
        {"a.bin", STATE_QUEUED},   {"b.bin", STATE_DOWNLOADING}, {"c.bin", STATE_DOWNLOADED},
        {"d.bin", STATE_QUEUED},   {"e.bin", STATE_DOWNLOADING}, {"f.bin", STATE_FAILED},
    };
    std::map<std::string, Attachment> rows;
    for (const auto& [name, state] : left) {
        Attachment row = Post(name, 2, state);
        // The queue gets a copy, so the map and the group keep the row exactly as Post made it.
        Attachment stored = row;
        ASSERT_EQ(core.m_queue->AddAttachment(&stored), 1);
        InsertAttachment(*source, row);
        rows[name] = row;
    }
    // The power went after f.bin's log write: the log holds it already.
    Attachment logged = rows["f.bin"];
    ASSERT_EQ(core.m_log->AddAttachment(&logged), 1);
    const std::string partial = GroupFolder() + "b.bin";
    // b.bin owns a partial file, so the test can check that ResumeQueue keeps that record.
    ASSERT_EQ(PartialFiles(core.m_queue).Record(rows["b.bin"].Id, partial), PartialFiles::Claim::Recorded);

    core.ResumeQueue();

    std::vector<std::pair<std::string, int32_t>> queued;
    for (const Attachment& row : Rows(*core.m_queue)) queued.emplace_back(row.Id, row.state);
    // Both downloading rows return as queued, queue order stays a, b, d, e, and the finished rows
    // leave the queue.
    EXPECT_EQ(queued, (std::vector<std::pair<std::string, int32_t>>{{rows["a.bin"].Id, STATE_QUEUED},
                                                                     {rows["b.bin"].Id, STATE_QUEUED},
                                                                     {rows["d.bin"].Id, STATE_QUEUED},
                                                                     {rows["e.bin"].Id, STATE_QUEUED}}));
    // f.bin comes first because it was logged before the resume, and it appears only once; c.bin
    // is appended by ResumeQueue.
    EXPECT_EQ(Ids(*core.m_log), (std::vector<std::string>{rows["f.bin"].Id, rows["c.bin"].Id}));
    EXPECT_EQ(LoggedState(rows["c.bin"].Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(rows["f.bin"].Id), STATE_FAILED);
    Attachment moved = rows["c.bin"];
    // The moved row keeps its two parts from Post(name, 2, ...).
    ASSERT_EQ(core.m_log->LoadParts(&moved), 1);
    EXPECT_EQ(moved.partsArray.size(), 2u);
    // The queued-again row still writes its partial file.
    EXPECT_EQ(PartialFiles(core.m_queue).Find(rows["b.bin"].Id), partial);
    // The group's rows follow the same states: the ones in hand become queued, the finished ones
    // keep their state; a.bin and d.bin are not checked.
    for (const auto& [name, state] : std::map<std::string, int32_t>{
             {"b.bin", STATE_QUEUED}, {"c.bin", STATE_DOWNLOADED}, {"e.bin", STATE_QUEUED}, {"f.bin", STATE_FAILED}}) {
        Attachment row;
        ASSERT_EQ(source->GetById(rows[name].Id, &row), 1);
        EXPECT_EQ(row.state, state) << name;
    }
    // Resuming shows the user no message.
    EXPECT_TRUE(ui.messages().empty());
}

// With only queued rows, ResumeQueue moves and reorders nothing.
TEST_F(ResumeQueue, AQueueWithNothingInHandStaysAsItIs) {
    const Attachment first = Queue("first.bin");
    const Attachment second = Queue("second.bin");
    core.ResumeQueue();
    EXPECT_EQ(Ids(*core.m_queue), (std::vector<std::string>{first.Id, second.Id}));
    EXPECT_TRUE(Rows(*core.m_log).empty());
}
}  // namespace
