// The group list used by the page's thread while the retrieval's worker resets it, fills it,
// filters, sorts and counts it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "store/Groups.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

// A worker resets the list and refills it with 300 rows five times, switching the filter and sort
// direction each round, while this thread keeps changing the filter and reading up to 40 rows.
// GetAt can fail while the list is being replaced, so only the rows it returns are checked, and
// each must carry a name the worker wrote. Afterwards, with no filter, the last round's 300 rows
// must all be there, and no messages must have been shown.
TEST(GroupsThreads, PageReadsWhileTheListIsReplacedFilteredAndSorted) {
    TempDataDir dir;
    MessageCapture messages;
    Groups groups;
    ASSERT_EQ(groups.Open(), 1);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int round = 0; round < 5; ++round) {
            groups.ResetDatabase();
            Group row;
            for (int i = 0; i < 300; ++i) {
                row.SetName("alt.test." + std::to_string(i));
                row.last = i;
                groups.AddGroup(&row, false);
            }
            groups.SetFilter(round % 2 ? "test.1" : "");
            groups.sortDirection = round % 2;
            groups.Sort("name");
            groups.Count();
        }
        done = true;
    });
    int64_t reads = 0;
    while (!done) {
        groups.SetFilter(reads % 3 ? "alt" : "");
        const int64_t rows = groups.RowCount();
        groups.Prefetch(0, 20);
        Group row;
        for (int64_t index = 0; index < rows && index < 40; ++index) {
            if (groups.GetAt(index, &row)) {
                EXPECT_EQ(row.Name().rfind("alt.test.", 0), 0u);
            }
        }
        ++reads;
    }
    worker.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(messages.count(), 0u);
    groups.SetFilter("");
    EXPECT_EQ(groups.Count(), 300);
}
