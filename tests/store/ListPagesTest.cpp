/*
 * Checks ListPages, which walks a group's listed rows a page at a time from a start row, forward
 * or backward. It hands the visitor each row number and a statement whose first column is compared
 * with the Ids from ListedIds. The fixture fills a group with rows whose sort keys tie, so page
 * edges fall among equal rows, and Walk calls Next until it returns false. Next returns false once
 * the rows run out or the visitor has returned false, and keeps returning false after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/GroupRowsFixture.h"
#include "store/ListPages.h"

namespace {
class ListPagesTest : public GroupRows {
protected:
    // Rows whose list keys tie in every way: equal sortorder with different ischild and date,
    // and rows alike in all three (the row id settles them); hidden, incomplete and parent rows.
    void Fill(Group& group) {
        Insert(group, Make("p1", STATE_MULTIGROUP, 5, 1, 0, 10, "p1"));
        Insert(group, Make("c1", STATE_COMPLETE, 5, 1, 1, 10, "p1"));
        Insert(group, Make("c2", STATE_INCOMPLETE, 5, 1, 1, 10, "p1"));
        Insert(group, Make("c0", STATE_COMPLETE, 5, 1, 1, 9, "p1"));
        Insert(group, Make("hidden", STATE_COMPLETE, 5, 0, 1, 11, "p1"));
        Insert(group, Make("first", STATE_COMPLETE, 1));
        // These five rows are equal in every list key, so only the row id orders them. Pages of 1
        // or 3 rows end among them and must neither repeat nor skip one.
        for (int i = 0; i < 5; ++i) Insert(group, Make("same" + std::to_string(i), STATE_COMPLETE, 3, 1, 0, 7));
        Insert(group, Make("late", STATE_INCOMPLETE, 9));
    }
    // The Ids a walk visits.
    static std::vector<std::string> Walk(Group& group, int64_t start, bool backward, int64_t pageRows) {
        std::vector<std::string> ids;
        // The row number given to the visitor must begin at start and move by one in the walk's
        // direction.
        int64_t expectedRow = start;
        ListPages pages(group, start, backward, pageRows);
        const ListPages::Visit visit = [&](int64_t row, const SqlStatement& columns) {
            EXPECT_EQ(row, expectedRow);
            expectedRow += backward ? -1 : 1;
            ids.push_back(columns.ColumnText(0));
            return ids.size() < 100;  // a walk that goes round in circles ends
        };
        while (pages.Next(visit)) {
        }
        EXPECT_FALSE(pages.Next(visit));
        return ids;
    }
};
}  // namespace

// Every walk visits exactly the slice of the list it starts at, in order, whatever the page size,
// under each of the list's settings and in the queue.
TEST_F(ListPagesTest, WalksVisitTheListFromTheStartRowToAnEnd) {
    struct Setting {
        const char* name;
        int multi;
        int incomplete;
        const char* filter;
        bool queue;
    };
    const Setting settings[] = {
        {"multigroups", 1, 1, "", false},
        {"no multigroups", 0, 1, "", false},
        {"a filter", 1, 1, "s", false},
        {"no incomplete files", 0, 0, "", false},
        {"the queue", 0, 0, "s", true},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        // UseMultiGroups and ShowIncomplete are process-wide and are set before Fill and
        // ListedIds, so the reference list and the walks see the same setting.
        UseMultiGroups = s.multi;
        ShowIncomplete = s.incomplete;
        auto group =
            s.queue ? Reserved("queue") : Newsgroup(std::string("alt.binaries.pages.") + s.name[0] + s.name[3]);
        Fill(*group);
        group->SetFilter(s.filter);
        const std::vector<std::string> listed = ListedIds(*group);
        const auto n = static_cast<int64_t>(listed.size());
        ASSERT_GE(n, 5);
        for (const int64_t pageRows : {1, 3, 100}) {
            // For start 2, a forward walk must give listed[2] through the end. A backward one must
            // give listed[2], listed[1], listed[0], which is the reverse range from rend() - 3 to
            // rend().
            for (const int64_t start : {int64_t{0}, int64_t{2}, n - 1}) {
                SCOPED_TRACE("page " + std::to_string(pageRows) + " start " + std::to_string(start));
                EXPECT_EQ(Walk(*group, start, false, pageRows),
                          std::vector<std::string>(listed.begin() + start, listed.end()));
                EXPECT_EQ(Walk(*group, start, true, pageRows),
                          std::vector<std::string>(listed.rend() - start - 1, listed.rend()));
            }
            // Rows -1 and n lie just outside the list, so walks from them visit nothing in either
            // direction.
            for (const int64_t outside : {int64_t{-1}, n})
                for (const bool backward : {false, true})
                    EXPECT_TRUE(Walk(*group, outside, backward, pageRows).empty());
        }
        // Clears the open groups before the next setting creates its own.
        OpenGroups().Clear();
    }
}

TEST_F(ListPagesTest, TheVisitorEndsTheWalk) {
    auto group = Newsgroup();
    Fill(*group);
    int visited = 0;
    // With pages of two, the first Next visits two rows and the visitor keeps going. The second
    // Next visits a third row, where the visitor returns false, so that call and the next one
    // return false and no fourth row is visited.
    ListPages pages(*group, 0, false, 2);
    const ListPages::Visit visit = [&](int64_t, const SqlStatement&) { return ++visited < 3; };
    EXPECT_TRUE(pages.Next(visit));
    EXPECT_FALSE(pages.Next(visit));
    EXPECT_FALSE(pages.Next(visit));
    EXPECT_EQ(visited, 3);
}

TEST_F(ListPagesTest, AClosedGroupHasNoPage) {
    Group closed;
    ListPages pages(closed, 0, false, 10);
    EXPECT_FALSE(pages.Next([](int64_t, const SqlStatement&) { return true; }));
}
