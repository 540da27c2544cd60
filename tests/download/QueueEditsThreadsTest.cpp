// Removal against slots taking rows: a row is either removed (logged as queued, never fetched)
// or taken (downloaded and logged as downloaded), never both and never neither.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "DownloadFixture.h"

namespace {
class QueueEditsThreads : public DownloadFixture {};

std::set<std::string> PartsFetched(const std::vector<std::vector<std::string>>& sessions) {
    std::set<std::string> fetched;
    for (const auto& session : sessions)
        for (const auto& command : session)
            if (command.rfind("BODY ", 0) == 0) fetched.insert(command.substr(5));
    return fetched;
}
}  // namespace

TEST_F(QueueEditsThreads, EachRowIsEitherRemovedOrDownloadedNeverLostNorBoth) {
    UseSlots(3);
    std::vector<Attachment> rows;
    for (int i = 0; i < 24; ++i) rows.push_back(Queue("row" + std::to_string(i) + ".bin", 1));
    core.StartDownloadThreads();
    // The user removes whatever the queue lists, again and again, while the slots take rows.
    int64_t removed = 0;
    while (core.run.m_slotThreads.AnyBusy()) {
        const auto listed = Rows(*core.m_queue);
        if (listed.empty()) break;
        removed += core.RemoveFromQueue(listed).removed;
    }
    WaitForSlots();

    const std::set<std::string> fetched = PartsFetched(server.Commands());
    int64_t loggedAsRemoved = 0;
    for (const Attachment& row : rows) {
        SCOPED_TRACE(row.Id);
        const int32_t logged = LoggedState(row.Id);
        const bool wasFetched = fetched.count(row.partsArray[0].MessageId) > 0;
        const std::string name = row.Id.substr(1, row.Id.find(".bin") + 3);
        if (logged == STATE_QUEUED) {
            ++loggedAsRemoved;
            EXPECT_FALSE(wasFetched) << "a removed row was downloaded";
            EXPECT_EQ(Downloaded(name), "");
        } else {
            EXPECT_EQ(logged, STATE_DOWNLOADED) << "a row was lost";
            EXPECT_TRUE(Downloaded(name) == files[name]);
        }
    }
    EXPECT_EQ(loggedAsRemoved, removed);
    EXPECT_TRUE(Rows(*core.m_queue).empty());
}
