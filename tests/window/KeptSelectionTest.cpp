// The article list's selection kept on rows, over real queue and newsgroup databases: rows above
// the selection come and go, selected rows leave, the order changes, and the selection follows
// the rows the user chose.
#include <functional>
#include <string>
#include <vector>

#include "store/GroupRowsFixture.h"
#include "window/KeptSelection.h"

namespace {
class KeptRows : public GroupRows {
protected:
    // The queue holding vol01 to vol08 in that order.
    std::shared_ptr<Group> Queue() {
        auto queue = Reserved("queue");
        for (int i = 1; i <= 8; ++i) Insert(*queue, Make(Vol(i), STATE_QUEUED, i * 10));
        queue->Count();
        return queue;
    }
    static std::string Vol(int i) { return std::string("vol0") + std::to_string(i); }
    // The Id the list shows at a row: the table as it is.
    static std::function<std::string(int64_t)> IdAt(Group& group) {
        return [ids = ListedIds(group)](int64_t row) {
            return row >= 0 && row < static_cast<int64_t>(ids.size()) ? ids[static_cast<size_t>(row)] : std::string();
        };
    }
    static int64_t RowOf(Group& group, const std::string& id) {
        const auto ids = ListedIds(group);
        for (size_t row = 0; row < ids.size(); ++row)
            if (ids[row] == id) return static_cast<int64_t>(row);
        return -1;
    }
    // Selects the rows of `ids` and focuses the row of `focused` (none for "") as the list does.
    static void Select(KeptSelection& kept, Group& group, const std::vector<std::string>& ids,
                       const std::string& focused) {
        std::vector<int64_t> rows;
        for (const std::string& id : ids) rows.push_back(RowOf(group, id));
        kept.Take(rows, focused.empty() ? -1 : RowOf(group, focused), IdAt(group));
    }
    static void Remove(Group& group, const std::string& id) { ASSERT_EQ(group.DeleteByIds({id}), 1); }
    // What the list selects and focuses after a placement: the Ids at those rows.
    static std::vector<std::string> IdsAt(Group& group, const std::vector<int64_t>& rows) {
        const auto ids = ListedIds(group);
        std::vector<std::string> at;
        for (const int64_t row : rows) at.push_back(ids.at(static_cast<size_t>(row)));
        return at;
    }
};
}  // namespace

TEST_F(KeptRows, TheSelectionFollowsItsRowsWhenRowsComeGoOrMove) {
    struct Case {
        const char* what;
        std::vector<std::string> selected;
        std::string focused;
        std::function<void(Group&)> change;
        std::vector<std::string> selectedAfter;
        std::string focusedAfter;  // "" : the focus is left where the list puts it
        bool moved;
        int64_t reach = KeptSelection::kReach;
    };
    const std::vector<Case> cases = {
        {"nothing changes", {"vol03"}, "vol03", [](Group&) {}, {"vol03"}, "vol03", false},
        {"a row above leaves", {"vol03"}, "vol03", [](Group& q) { Remove(q, "vol01"); }, {"vol03"}, "vol03", true},
        {"a row above joins",
         {"vol03"},
         "vol03",
         [](Group& q) { Insert(q, Make("vol00", STATE_QUEUED, 5)); },
         {"vol03"},
         "vol03",
         true},
        {"a row below leaves", {"vol03"}, "vol03", [](Group& q) { Remove(q, "vol05"); }, {"vol03"}, "vol03", false},
        {"the selected row leaves", {"vol03"}, "vol03", [](Group& q) { Remove(q, "vol03"); }, {}, "", true},
        {"several selected, rows above and between them leave",
         {"vol03", "vol05", "vol06"},
         "vol06",
         [](Group& q) {
             Remove(q, "vol01");
             Remove(q, "vol04");
         },
         {"vol03", "vol05", "vol06"},
         "vol06",
         true},
        {"one of several selected leaves",
         {"vol02", "vol04"},
         "vol04",
         [](Group& q) { Remove(q, "vol02"); },
         {"vol04"},
         "vol04",
         true},
        {"the focused row is not selected",
         {"vol02"},
         "vol06",
         [](Group& q) { Remove(q, "vol01"); },
         {"vol02"},
         "vol06",
         true},
        {"the focused row alone leaves", {}, "vol04", [](Group& q) { Remove(q, "vol04"); }, {}, "", false},
        {"the order changes",
         {"vol02", "vol07"},
         "vol02",
         [](Group& q) {
             q.sortDirection = 0;
             ASSERT_EQ(q.Sort("filename"), 1);
         },
         {"vol07", "vol02"},
         "vol02",
         true},
        {"a row moved beyond the reach is looked up",
         {"vol08"},
         "vol08",
         [](Group& q) {
             const Attachment a = Row(q, "vol08");
             ASSERT_EQ(q.MoveToTop(&a), 1);
         },
         {"vol08"},
         "vol08",
         true,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto queue = Queue();
        KeptSelection kept(c.reach);
        Select(kept, *queue, c.selected, c.focused);
        ASSERT_TRUE(kept.Kept());
        EXPECT_EQ(kept.Ids(), c.selected);
        c.change(*queue);
        const auto placement = kept.Follow(*queue, queue->Count());
        EXPECT_EQ(placement.moved, c.moved);
        EXPECT_EQ(IdsAt(*queue, placement.selected), c.selectedAfter);
        EXPECT_EQ(kept.Ids(), c.selectedAfter);
        if (c.focusedAfter.empty())
            EXPECT_EQ(placement.focused, -1);
        else
            EXPECT_EQ(placement.focused, RowOf(*queue, c.focusedAfter));
        queue->ResetDatabase();
    }
}

// The list still selects the row where the user chose it, although another row stands there
// now: the kept Id wins, and the refresh moves the selection to the chosen row.
TEST_F(KeptRows, ARowStillSelectedWhereItWasSeenKeepsItsId) {
    auto queue = Queue();
    KeptSelection kept;
    Select(kept, *queue, {"vol03"}, "vol03");
    Remove(*queue, "vol01");  // row 2 is vol04 now
    const auto selectedAtTwo = [](int64_t row) { return row == 2; };
    EXPECT_TRUE(kept.Matches(1, selectedAtTwo, 2));
    kept.Take({2}, 2, IdAt(*queue));
    EXPECT_EQ(kept.Ids(), std::vector<std::string>{"vol03"});
    const auto placement = kept.Follow(*queue, queue->Count());
    EXPECT_EQ(placement.selected, std::vector<int64_t>{1});
    EXPECT_EQ(placement.focused, 1);

    // A row the user adds is read where the list shows it.
    EXPECT_FALSE(kept.Matches(2, [](int64_t row) { return row == 1 || row == 4; }, 1));
    kept.Take({1, 4}, 1, IdAt(*queue));
    EXPECT_EQ(kept.Ids(), (std::vector<std::string>{"vol03", "vol06"}));
}

// A command removes the one selected row: once it has gone, the row in its place is selected
// instead; a row the command left where it was stays selected.
TEST_F(KeptRows, APassedOnRowHandsItsPlaceToTheRowThatTakesItOnceItHasGone) {
    struct Case {
        const char* what;
        std::string removed;
        bool goes;
        std::vector<std::string> selectedAfter;
    };
    const std::vector<Case> cases = {
        {"the row goes", "vol03", true, {"vol04"}},
        {"the row stays", "vol03", false, {"vol03"}},
        {"the last row goes", "vol08", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto queue = Queue();
        KeptSelection kept;
        Select(kept, *queue, {c.removed}, c.removed);
        const int64_t row = RowOf(*queue, c.removed);
        kept.PassOn(row);
        if (c.goes) Remove(*queue, c.removed);
        const auto placement = kept.Follow(*queue, queue->Count());
        EXPECT_EQ(IdsAt(*queue, placement.selected), c.selectedAfter);
        EXPECT_EQ(kept.Ids(), c.selectedAfter);
        EXPECT_EQ(placement.focused, c.selectedAfter.empty() ? -1 : row);
        // Passed on once: the row now selected is kept like any other.
        if (!c.selectedAfter.empty()) {
            Remove(*queue, c.selectedAfter.front());
            EXPECT_TRUE(kept.Follow(*queue, queue->Count()).selected.empty());
        }
        queue->ResetDatabase();
    }
}

// Too many rows, rows spread too far, or a row whose Id cannot be read, leave the selection to
// its row numbers: the commands then take the rows by number and a refresh moves nothing.
TEST_F(KeptRows, ASelectionThatCannotBeKeptIsLeftToItsRowNumbers) {
    auto queue = Queue();
    KeptSelection kept;
    std::vector<int64_t> many(static_cast<size_t>(KeptSelection::kMostRows + 1));
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int64_t>(i);
    kept.Take(many, 0, [](int64_t row) { return "row" + std::to_string(row); });
    EXPECT_FALSE(kept.Kept());
    EXPECT_TRUE(kept.Ids().empty());
    EXPECT_FALSE(kept.Matches(static_cast<int64_t>(many.size()), [](int64_t) { return true; }, 0));
    Remove(*queue, "vol01");
    EXPECT_FALSE(kept.Follow(*queue, queue->Count()).moved);

    kept.Take({2, 9}, 2, IdAt(*queue));  // row 9 is past the end
    EXPECT_FALSE(kept.Kept());
    EXPECT_TRUE(kept.Ids().empty());

    kept.Clear();
    EXPECT_TRUE(kept.Kept());
    EXPECT_TRUE(kept.Matches(0, [](int64_t) { return false; }, -1));

    // Rows spread over more stretches than a refresh may read, the focused row among them.
    KeptSelection spread(0);
    std::vector<int64_t> apart;
    for (int64_t i = 0; i < KeptSelection::kMostStretches; ++i) apart.push_back(2 * i);
    const auto named = [](int64_t row) { return "row" + std::to_string(row); };
    spread.Take(apart, apart.back() + 1, named);  // the focused row joins the last stretch
    EXPECT_TRUE(spread.Kept());
    EXPECT_EQ(spread.Ids().size(), apart.size());
    spread.Take(apart, apart.back() + 2, named);  // the focused row makes one stretch more
    EXPECT_FALSE(spread.Kept());
    EXPECT_TRUE(spread.Ids().empty());
    apart.push_back(apart.back() + 2);
    spread.Take(apart, -1, named);
    EXPECT_FALSE(spread.Kept());
}

// In a newsgroup the rows are those the list shows: a row the filter hides is no longer selected,
// and rows above that the filter hides no longer count.
TEST_F(KeptRows, ANewsgroupsHiddenRowsAreNotListed) {
    auto group = Newsgroup();
    for (const char* id : {"a.sample", "b.movie", "c.sample", "d.movie"})
        Insert(*group, Make(id, STATE_COMPLETE, static_cast<int32_t>(id[0])));
    group->Count();
    KeptSelection kept;
    Select(kept, *group, {"c.sample", "d.movie"}, "d.movie");
    group->SetFilter("movie");
    const auto placement = kept.Follow(*group, group->Count());
    EXPECT_TRUE(placement.moved);
    EXPECT_EQ(IdsAt(*group, placement.selected), std::vector<std::string>{"d.movie"});
    EXPECT_EQ(placement.focused, 1);
}
