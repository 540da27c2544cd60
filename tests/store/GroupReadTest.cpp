// Reading a group as a list: which rows are listed, in which order, the row cache, single rows
// by key and the articles of a file.
#include <algorithm>
#include <filesystem>

#include "GroupRowsFixture.h"

namespace {
// Adds only the shared list rows to the fixture; each test opens its own groups through the
// fixture's helpers, and SetUp turns both list settings on first.
class GroupRead : public GroupRows {
protected:
    // A complete file, an incomplete one and a collapsed post of two files, one incomplete.
    static void InsertListRows(Group& group) {
        Insert(group, Make("alpha.jpg", STATE_COMPLETE, 1));
        Insert(group, Make("beta.rar", STATE_INCOMPLETE, 2));
        // The parent row has sortorder 3, visible 1, ischild 0, date 3 and key "gamma". The two
        // children below share its sortorder and key, but they are stored hidden (visible 0),
        // marked ischild, and dated 1 and 2.
        Insert(group, Make("gamma", STATE_MULTIGROUP, 3, 1, 0, 3, "gamma"));
        Insert(group, Make("gamma.part1", STATE_COMPLETE, 3, 0, 1, 1, "gamma"));
        Insert(group, Make("gamma.part2", STATE_INCOMPLETE, 3, 0, 1, 2, "gamma"));
    }
};

using Ids = std::vector<std::string>;

// A newsgroup hides rows by the two global settings and by its filter. The queue and the log list
// every row in place order however they are set. Each case is checked in all three groups, which
// are filled alike.
TEST_F(GroupRead, VisibilityFollowsTheSettingsAndTheFilterInNewsgroupsOnly) {
    const Ids everything{"alpha.jpg", "beta.rar", "gamma", "gamma.part1", "gamma.part2"};
    // With multigroups on, the parent "gamma" stands for its files and the children drop out; with
    // them off, the parent drops out and the children show. With ShowIncomplete off, beta.rar and
    // gamma.part2 drop but the parent stays, so {0, 0, ""} leaves alpha.jpg and gamma.part1. The
    // filter ignores case, so "GAMMA" keeps only gamma rows.
    const struct {
        int multi, incomplete;
        const char* filter;
        Ids newsgroup;
    } cases[] = {
        {1, 1, "", {"alpha.jpg", "beta.rar", "gamma"}},
        {1, 0, "", {"alpha.jpg", "gamma"}},
        {0, 1, "", {"alpha.jpg", "beta.rar", "gamma.part1", "gamma.part2"}},
        {0, 0, "", {"alpha.jpg", "gamma.part1"}},
        {1, 1, "GAMMA", {"gamma"}},
        {1, 0, "GAMMA", {"gamma"}},
        {0, 1, "GAMMA", {"gamma.part1", "gamma.part2"}},
        {0, 0, "GAMMA", {"gamma.part1"}},
    };
    auto newsgroup = Newsgroup();
    auto queue = Reserved("queue");
    auto log = Reserved("log");
    for (auto* group : {newsgroup.get(), queue.get(), log.get()}) InsertListRows(*group);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("UseMultiGroups ") + std::to_string(c.multi) + ", ShowIncomplete " +
                     std::to_string(c.incomplete) + ", filter '" + c.filter + "'");
        // Both settings are globals read when the list is built, so they are set before SetFilter
        // and the reads; the fixture's guard restores them afterwards.
        UseMultiGroups = c.multi;
        ShowIncomplete = c.incomplete;
        for (auto* group : {newsgroup.get(), queue.get(), log.get()}) {
            group->SetFilter(c.filter);
            const Ids& expected = group == newsgroup.get() ? c.newsgroup : everything;
            // ListedIds calls Count before reading, so the visibleCount checked next is the count
            // just taken under this case's settings and filter.
            EXPECT_EQ(ListedIds(*group), expected) << group->Name();
            EXPECT_EQ(group->visibleCount, static_cast<int64_t>(expected.size()));
            Attachment past;
            past.Id = "unchanged";
            // Row expected.size() is one past the last listed row: GetAt must return 0 and leave
            // the record as it was, which the "unchanged" sentinel shows.
            EXPECT_EQ(group->GetAt(static_cast<int64_t>(expected.size()), &past), 0);
            EXPECT_EQ(past.Id, "unchanged");
        }
    }
    EXPECT_EQ(messages.count(), 0u);
}

// A row's list row is its place in the list under every setting and filter, ties in the order
// included; a row the list does not show has none.
TEST_F(GroupRead, ARowsListRowIsItsPlaceInTheList) {
    auto newsgroup = Newsgroup();
    auto queue = Reserved("queue");
    for (auto* group : {newsgroup.get(), queue.get()}) {
        InsertListRows(*group);
        // zulu and yankee take sortorder 2 like beta.rar, so three rows tie and must keep the
        // order they were inserted in.
        for (const char* id : {"zulu", "yankee"}) Insert(*group, Make(id, STATE_COMPLETE, 2));
    }
    // "none" is never stored, so every group must answer -1 for it; zulu holds no "a", so the "a"
    // filter drops it too.
    const Ids everything{"alpha.jpg", "beta.rar", "zulu", "yankee", "gamma", "gamma.part1", "gamma.part2", "none"};
    for (const int multi : {1, 0}) {
        for (const int incomplete : {1, 0}) {
            for (const char* filter : {"", "GAMMA", "a"}) {
                UseMultiGroups = multi;
                ShowIncomplete = incomplete;
                for (auto* group : {newsgroup.get(), queue.get()}) {
                    group->SetFilter(filter);
                    const Ids listed = ListedIds(*group);
                    for (const std::string& id : everything) {
                        const auto at = std::find(listed.begin(), listed.end(), id);
                        // With both settings on and no filter, the newsgroup lists alpha.jpg,
                        // beta.rar, zulu, yankee, gamma. So yankee must get 3 and gamma.part1 must
                        // get -1.
                        const int64_t expected = at == listed.end() ? -1 : at - listed.begin();
                        EXPECT_EQ(group->ListRowOf(id), expected)
                            << group->Name() << " " << id << ", UseMultiGroups " << multi << ", ShowIncomplete "
                            << incomplete << ", filter '" << filter << "'";
                    }
                }
            }
        }
    }
    EXPECT_EQ(messages.count(), 0u);
}

// Every row has state 1 and sortorder 1, so matches list in insertion order. The filter matches
// anywhere in the subject, ignoring ASCII case. "_" takes exactly one character, so "a_c" misses
// "ac" but takes "a-c" and "a%c". "%" may match nothing, so "a%c" takes "ac" as well.
TEST_F(GroupRead, TheFilterFollowsTheRulesOfLike) {
    auto group = Newsgroup();
    for (const char* subject : {"xx abc xx", "ABC", "aBc", "a-c", "ac", "a%c"}) Insert(*group, Make(subject, 1, 1));
    const struct {
        const char* filter;
        Ids listed;
    } cases[] = {
        {"abc", {"xx abc xx", "ABC", "aBc"}},
        {"a_c", {"xx abc xx", "ABC", "aBc", "a-c", "a%c"}},
        {"a%c", {"xx abc xx", "ABC", "aBc", "a-c", "ac", "a%c"}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        group->SetFilter(c.filter);
        EXPECT_EQ(ListedIds(*group), c.listed) << c.filter;
    }
}

// In an open empty group, a negative row, row zero and a null record all read nothing. Prefetch
// still returns 1, where a closed group returns 0.
TEST_F(GroupRead, AnEmptyGroupListsNothing) {
    auto group = Newsgroup();
    EXPECT_EQ(group->Count(), 0);
    Attachment a;
    EXPECT_EQ(group->GetAt(0, &a), 0);
    EXPECT_EQ(group->GetAt(-1, &a), 0);
    EXPECT_EQ(group->GetAt(0, nullptr), 0);
    EXPECT_EQ(group->Prefetch(0, 50), 1);
}

// Four rows tie at sortorder 7 behind "first" at 6, and they come out in insertion order, not by
// name. ListedIds reads each row alone with the cache bypassed, so every single-row read must
// agree on that one order.
TEST_F(GroupRead, RowsSharingAPlaceKeepOneOrderFromPageToPage) {
    auto group = Newsgroup();
    for (const char* id : {"zulu", "yankee", "xray", "whiskey"}) Insert(*group, Make(id, 1, 7));
    Insert(*group, Make("first", 1, 6));
    EXPECT_EQ(ListedIds(*group), (Ids{"first", "zulu", "yankee", "xray", "whiskey"}));
}

TEST_F(GroupRead, OpeningCountsTheListedRows) {
    auto group = Newsgroup("alt.reopen");
    InsertListRows(*group);
    group->Close();
    EXPECT_EQ(group->visibleCount, 0);
    ASSERT_EQ(group->Open(), 1);
    EXPECT_EQ(group->visibleCount, 3);
    EXPECT_EQ(group->countStale, 0);
}

TEST_F(GroupRead, AFileMadeWithoutTheListIndexesOpensAndGetsThem) {
    // create_directories returns true only when it makes the folder, so the data folder must not
    // exist yet.
    ASSERT_TRUE(std::filesystem::create_directories(dir.dataDir()));
    {
        SqlDatabase old;
        ASSERT_EQ(old.Open(dir.dataDir() + "alt.older.db"), SQLITE_OK);
        // The table has every stored column but only sortorder_index, so neither list_index nor
        // date_index exists when the group opens the file.
        old.Execute(
            "CREATE TABLE attachments (Id VARCHAR PRIMARY KEY, filename VARCHAR NOT NULL,email VARCHAR NOT NULL, "
            "bytes INT NOT NULL, lines INT NOT NULL, parts INT NOT NULL, newsgroup VARCHAR NOT NULL, "
            "state INT NOT NULL, isnew INT NOT NULL, dir VARCHAR NOT NULL, date INT NOT NULL, ischild INT NOT NULL, "
            "expanded INT NOT NULL, multigroup VARCHAR, sortorder INT NOT NULL, visible INT NOT NULL, "
            "partcount INT NOT NULL)");
        old.Execute("CREATE INDEX sortorder_index ON attachments (sortorder,ischild,date)");
        old.Execute("INSERT INTO attachments VALUES ('b','b','',0,0,1,'',1,1,'',0,0,0,NULL,2,1,1)");
        // 'a' is inserted after 'b' but has sortorder 1 against b's 2, so the list must come out
        // a, b by place.
        old.Execute("INSERT INTO attachments VALUES ('a','a','',0,0,1,'',1,1,'',0,0,0,NULL,1,1,1)");
        old.Execute("PRAGMA user_version = 10");
    }
    auto group = Newsgroup("alt.older");
    EXPECT_EQ(group->visibleCount, 2);
    EXPECT_EQ(ListedIds(*group), (Ids{"a", "b"}));
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('list_index','date_index')"), 2);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GroupRead, CountClearsTheStaleMark) {
    auto group = Newsgroup();
    InsertListRows(*group);
    // With the stale mark set by hand, Count recomputes 3 under SetUp's settings and clears the
    // mark.
    group->countStale = 1;
    EXPECT_EQ(group->Count(), 3);
    EXPECT_EQ(group->countStale, 0);
}

TEST_F(GroupRead, TheRowCacheHoldsTheLatestWindowOnly) {
    auto group = Newsgroup();
    for (int i = 0; i < 6; ++i) Insert(*group, Make("row" + std::to_string(i), 1, i + 1));
    ASSERT_EQ(group->Prefetch(0, 3), 1);
    group->Database()->Execute("UPDATE attachments SET filename='changed'");
    // Rows 2 to 4 replace the cached rows 0 to 2 instead of joining them. The cache holds three
    // rows, row 0 is gone, and the overlapping row 2 carries the filename from this second read.
    ASSERT_EQ(group->Prefetch(2, 3), 1);
    {
        std::lock_guard guard(group->cacheLock);
        EXPECT_EQ(group->rowCache.size(), 3u);
        EXPECT_EQ(group->rowCache.count(0), 0u);
        ASSERT_EQ(group->rowCache.count(2), 1u);
        EXPECT_EQ(group->rowCache.at(2).filename, "changed") << "the newer read wins in the overlap";
    }
    group->Database()->Execute("UPDATE attachments SET filename='newer' WHERE Id='row3'");
    Attachment cached, fresh;
    // Row 3 lies in the cached window, so the plain read returns the older "changed" while the
    // Bypass read goes to the table and sees "newer".
    ASSERT_EQ(group->GetAt(3, &cached), 1);
    ASSERT_EQ(group->GetAt(3, &fresh, Group::CacheUse::Bypass), 1);
    EXPECT_EQ(cached.filename, "changed");
    EXPECT_EQ(fresh.filename, "newer");
    Attachment past;
    EXPECT_EQ(group->GetAt(6, &past), 0);
}

TEST_F(GroupRead, TakingTheQueuesFirstRowSeesMovesAndNewRows) {
    auto queue = Reserved("queue");
    for (int i = 0; i < 3; ++i) Insert(*queue, Make("task" + std::to_string(i), STATE_QUEUED, i + 1));
    ASSERT_EQ(queue->Prefetch(0, 3), 1);
    const Attachment last = Make("task2", STATE_QUEUED, 3);
    ASSERT_EQ(queue->MoveToTop(&last), 1);
    Attachment first;
    ASSERT_EQ(queue->GetAt(0, &first, Group::CacheUse::Bypass), 1);
    EXPECT_EQ(first.Id, "task2");
    // A queue insert keeps a given place, so sortorder -100 puts urgent ahead of task2.
    Attachment urgent = Make("urgent", STATE_QUEUED, -100);
    ASSERT_EQ(queue->AddAttachment(&urgent), 1);
    ASSERT_EQ(queue->GetAt(0, &first, Group::CacheUse::Bypass), 1);
    EXPECT_EQ(first.Id, "urgent");
}

// Rows in hand: downloading (4), and finished but not yet moved to the log (5, 6).
TEST_F(GroupRead, TheFirstWaitingRowPassesOverRowsInHand) {
    auto queue = Reserved("queue");
    const std::vector<std::pair<std::string, int32_t>> rows = {
        {"downloading", STATE_DOWNLOADING}, {"done", STATE_DOWNLOADED}, {"failed", STATE_FAILED},
        {"scan", STATE_SCANTASK},           {"queued", STATE_QUEUED},   {"downloading too", STATE_DOWNLOADING},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        Insert(*queue, Make(rows[i].first, rows[i].second, static_cast<int32_t>(i + 1)));
    Attachment first;
    first.partsArray = {MessageVars{"<1@x>", "x", 1, 1, 1, 1}};
    ASSERT_EQ(queue->GetFirstWaiting(&first), 1);
    EXPECT_EQ(first.Id, "scan");
    EXPECT_EQ(first.partsArray.size(), 1u) << "the parts are the caller's";

    for (const char* id : {"scan", "queued"}) {
        Attachment taken = Row(*queue, id);
        taken.state = STATE_DOWNLOADING;
        ASSERT_EQ(queue->SetState(&taken), 1);
    }
    EXPECT_EQ(queue->GetFirstWaiting(&first), 0);
    Ids downloading;
    // GetByState lists the downloading rows by place: sortorders 1, 4, 5 and 6.
    for (const Attachment& row : queue->GetByState(STATE_DOWNLOADING)) downloading.push_back(row.Id);
    EXPECT_EQ(downloading, (Ids{"downloading", "scan", "queued", "downloading too"}));

    Group closed;
    EXPECT_EQ(closed.GetFirstWaiting(&first), 0);
    EXPECT_TRUE(closed.GetByState(STATE_DOWNLOADING).empty());
    EXPECT_EQ(queue->GetFirstWaiting(nullptr), 0);
}

// Three read paths are tried: GetAt, GetById, and GetAt after Prefetch. Each fills only the stored
// columns and leaves statusText, bodyLines and partsArray as the caller set them.
TEST_F(GroupRead, ARowReadKeepsTheRecordsPartsAndWorkInFlight) {
    auto group = Newsgroup();
    Insert(*group, Make("file", 1, 1));
    std::string status = "slot 3";
    Attachment a;
    a.statusText = &status;
    a.bodyLines = {"line"};
    a.partsArray = {MessageVars{"<1@x>", "file", 1, 1, 1, 1}};
    ASSERT_EQ(group->GetAt(0, &a), 1);
    ASSERT_EQ(group->GetById("file", &a), 1);
    ASSERT_EQ(group->Prefetch(0, 1), 1);
    ASSERT_EQ(group->GetAt(0, &a), 1);
    EXPECT_EQ(a.Id, "file");
    EXPECT_EQ(a.statusText, &status);
    EXPECT_EQ(a.bodyLines.size(), 1u);
    EXPECT_EQ(a.partsArray.size(), 1u);
}

TEST_F(GroupRead, GetByIdFindsARowByItsKeyOnly) {
    auto group = Newsgroup();
    InsertListRows(*group);
    Attachment a;
    ASSERT_EQ(group->GetById("gamma.part2", &a), 1);
    // gamma.part2 is a hidden child, yet its key finds it with its stored state, ischild 1 and
    // date 2, whatever the list settings.
    EXPECT_EQ(std::make_tuple(a.state, a.ischild, a.date), std::make_tuple(int32_t{STATE_INCOMPLETE}, 1, int64_t{2}));
    Attachment untouched;
    untouched.filename = "kept";
    EXPECT_EQ(group->GetById("no such id", &untouched), 0);
    EXPECT_EQ(untouched.filename, "kept");
    EXPECT_EQ(group->GetById("gamma", nullptr), 0);
}

TEST_F(GroupRead, PartsLoadInPartOrderAndASecondLoadDoesNotDoubleThem) {
    auto group = Newsgroup();
    for (int part : {3, 1, 2}) ASSERT_EQ(Store(*group, "file.rar", part, 3), 1);
    Attachment a = Row(*group, "file.rar");
    ASSERT_EQ(group->LoadParts(&a), 1);
    // After a second load, the order check below proves partsArray holds exactly the three parts,
    // in part order.
    ASSERT_EQ(group->LoadParts(&a), 1);
    std::vector<int32_t> order;
    for (const auto& m : a.partsArray) order.push_back(m.partnum);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(a.partsArray[0].MessageId, "<file.rar.1@test>");
    // The fixture numbers articles from 3,000,000,000, so a value above 2^31 shows the number
    // survives the table at 64 bits.
    EXPECT_GT(a.partsArray[0].ArticleId, int64_t{1} << 31);
    EXPECT_EQ(group->LoadParts(nullptr), 0);
}

TEST_F(GroupRead, AClosedGroupReadsNothing) {
    Group closed;
    Attachment a;
    EXPECT_EQ(closed.Query(0, 10), nullptr);
    EXPECT_EQ(closed.Count(), 0);
    EXPECT_EQ(closed.GetAt(0, &a), 0);
    EXPECT_EQ(closed.Prefetch(0, 10), 0);
    EXPECT_EQ(closed.GetById("x", &a), 0);
    EXPECT_EQ(closed.ListRowOf("x"), -1);
    EXPECT_EQ(closed.LoadParts(&a), 0);
}
}  // namespace
