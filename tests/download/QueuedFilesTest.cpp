// Which rows of a newsgroup selection Remove From Queue looks for in the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "download/QueuedFiles.h"
#include "store/GroupRowsFixture.h"

namespace {
class QueuedFilesTest : public GroupRows {
protected:
    void SetState(Group& group, const std::string& id, int32_t state) {
        Attachment row = Row(group, id);
        row.state = state;
        ASSERT_EQ(group.SetState(&row), 1) << id;
    }
    static std::vector<std::string> Ids(const std::vector<Attachment>& rows) {
        std::vector<std::string> ids;
        for (const Attachment& row : rows) ids.push_back(row.Id);
        return ids;
    }
};
}  // namespace

// A row in the queue or in a slot's hand counts; one never queued does not.
TEST_F(QueuedFilesTest, TakesTheRowsThatWentToTheQueueInTheOrderGiven) {
    auto group = Newsgroup();
    const std::vector<std::pair<std::string, int32_t>> rows = {
        {"queued.bin", STATE_QUEUED},      {"complete.bin", STATE_COMPLETE}, {"downloading.bin", STATE_DOWNLOADING},
        {"incomplete.bin", STATE_INCOMPLETE}, {"downloaded.bin", STATE_DOWNLOADED}, {"failed.bin", STATE_FAILED},
    };
    for (const auto& [id, state] : rows) {
        StoreFile(*group, id, 1);
        SetState(*group, id, state);
    }
    std::vector<Attachment> selected;
    for (const auto& [id, state] : rows) selected.push_back(Row(*group, id));
    EXPECT_EQ(Ids(QueuedFiles(*group, selected)),
              (std::vector<std::string>{"queued.bin", "downloading.bin", "downloaded.bin", "failed.bin"}));
}

// A post's parent row stands for its files: those that went to the queue, never the parent.
TEST_F(QueuedFilesTest, APostsParentRowStandsForItsQueuedFiles) {
    auto group = Newsgroup();
    for (int file = 1; file <= 3; ++file) StoreFile(*group, FamilyFile("holiday", file, 3), 2);
    StoreFile(*group, "lone.bin", 2);
    SetState(*group, FamilyFile("holiday", 1, 3), STATE_QUEUED);
    SetState(*group, FamilyFile("holiday", 3, 3), STATE_DOWNLOADING);
    const Attachment parent = Row(*group, FamilyKey("holiday"));
    ASSERT_EQ(parent.state, STATE_MULTIGROUP);

    std::vector<std::string> queued = Ids(QueuedFiles(*group, {parent, Row(*group, "lone.bin")}));
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(queued, (std::vector<std::string>{FamilyFile("holiday", 1, 3), FamilyFile("holiday", 3, 3)}));
}
