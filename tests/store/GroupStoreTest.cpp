// Storing articles: files grow and complete, multi-file posts gather under a parent, the queue
// and the log take plain inserts, and nothing is counted twice.
#include <algorithm>
#include <tuple>

#include "GroupRowsFixture.h"
#include "store/PartialFiles.h"

namespace {
// A key keeps the subject from its first quote to the end when there are two quotes. Otherwise it
// keeps what comes before the first dot, or the whole subject when there is no dot. Digits are
// then dropped. Traces: "holiday01.jpg (1/3)" cuts to "holiday01" and loses the digits. With one
// quote the dot rule applies, giving "only \"one quote ". "01.jpg" gives an empty key. Every case
// returns 1.
TEST(MultigroupKey, IsTheSubjectWithoutDigitsFromTheQuotesOrUpToTheFirstDot) {
    const struct {
        const char* subject;
        const char* key;
    } cases[] = {
        {"[01/12] \"holiday.part01.rar\" yEnc (1/40)", "\"holiday.part.rar\" yEnc (/)"},
        {"[02/12] \"holiday.part02.rar\" yEnc (7/40)", "\"holiday.part.rar\" yEnc (/)"},
        {"holiday01.jpg (1/3)", "holiday"},
        {"two \"\" quotes 12.jpg (1/2)", "\"\" quotes .jpg (/)"},
        {"only \"one quote 7.jpg (1/2)", "only \"one quote "},
        {"01.jpg", ""},
        {"no dot at all 2024", "no dot at all "},
        {"", ""},
    };
    for (const auto& c : cases) {
        Attachment a;
        a.filename = c.subject;
        EXPECT_EQ(Group::MakeMultigroupKey(a), 1);
        EXPECT_EQ(a.multigroup, c.key) << c.subject;
    }
}

class GroupStore : public GroupRows {};

// A one-part file completes at once. three.rar stays incomplete until its third part, whichever
// part that is. Bytes and lines add up per article: three 5000-byte articles give 15000 bytes and
// 3 × 50 = 150 lines, since Post sets lines to bytes / 100.
TEST_F(GroupStore, FilesGrowAndCompleteWithTheirLastPart) {
    auto group = Newsgroup();
    ASSERT_EQ(Store(*group, "single.jpg", 1, 1), 1);
    Attachment single = Row(*group, "single.jpg");
    EXPECT_EQ(std::make_tuple(single.state, single.partcount, single.visible),
              std::make_tuple(int32_t{STATE_COMPLETE}, 1, 1));

    std::vector<int32_t> states;
    for (int part : {2, 3, 1}) {
        ASSERT_EQ(Store(*group, "three.rar", part, 3, 1000, 5000), 1);
        states.push_back(Row(*group, "three.rar").state);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{STATE_INCOMPLETE, STATE_INCOMPLETE, STATE_COMPLETE}));
    const Attachment three = Row(*group, "three.rar");
    EXPECT_EQ(std::make_tuple(three.partcount, three.bytes, three.lines), std::make_tuple(3, int64_t{15000}, 150));
    EXPECT_GT(three.sortorder, 0);
    EXPECT_EQ(group->visibleCount, group->Count());
    EXPECT_EQ(messages.count(), 0u);
}

// Post gives every record STATE_INCOMPLETE. A part that leaves the file unfinished puts that state
// over DOWNLOADED, and the last part makes it COMPLETE even from DOWNLOADED.
TEST_F(GroupStore, AFurtherPartOfADownloadedFileTakesTheCallersStateOrCompletes) {
    auto group = Newsgroup();
    ASSERT_EQ(Store(*group, "file.rar", 1, 3), 1);
    Attachment downloaded = Row(*group, "file.rar");
    downloaded.state = STATE_DOWNLOADED;
    ASSERT_EQ(group->SetState(&downloaded), 1);
    ASSERT_EQ(Store(*group, "file.rar", 2, 3), 1);
    EXPECT_EQ(Row(*group, "file.rar").state, STATE_INCOMPLETE);
    ASSERT_EQ(group->SetState(&downloaded), 1);
    ASSERT_EQ(Store(*group, "file.rar", 3, 3), 1);
    EXPECT_EQ(Row(*group, "file.rar").state, STATE_COMPLETE);
}

// One post of three files of two parts each, stored part by part. After every event the rows
// must be as listed, and the kept visibleCount must equal a fresh count.
struct ExpectedRow {
    std::string id;
    // The state column compares raw numbers. In the events below, a file moves from 2 to 1 when
    // its second part arrives, and the parent holds 7.
    int32_t state, parts, partcount;
    int64_t bytes;
    int32_t ischild, visible;
    int64_t date;
    // The defaulted == lets EXPECT_EQ compare whole rows, and the operator<< below prints them
    // when they differ.
    bool operator==(const ExpectedRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExpectedRow& r) {
    return out << "{" << r.id << " state " << r.state << " parts " << r.parts << " partcount " << r.partcount
               << " bytes " << r.bytes << " ischild " << r.ischild << " visible " << r.visible << " date " << r.date
               << "}";
}

class FamilyEvents : public GroupRows, public ::testing::WithParamInterface<int> {};

// A lone file has no parent and is no child. File 2's first part makes the parent p, which counts
// files in parts (2, then 3) and sums the stored bytes (20000 + 10000 = 30000). The parent takes
// the date of the article just stored, so it falls back to 2000 with file 2's second part. f1
// keeps visible 0 in both modes yet is listed with multigroups off, so the listed column tells
// what shows.
TEST_P(FamilyEvents, GatherTheFilesOfOnePostUnderAParent) {
    const bool multi = GetParam() != 0;
    UseMultiGroups = GetParam();
    auto group = Newsgroup();
    const std::string f1 = FamilyFile("holiday", 1, 3), f2 = FamilyFile("holiday", 2, 3),
                      f3 = FamilyFile("holiday", 3, 3), p = FamilyKey("holiday");
    const int32_t child = multi ? 0 : 1;  // a new child is listed only while multigroups are off
    const struct {
        const char* event;
        std::string file;
        int part;
        int64_t date;
        std::vector<ExpectedRow> rows;  // ordered by Id: the parent's quote sorts first
        std::vector<std::string> listed;
    } events[] = {
        {"first part of file 1", f1, 1, 1000, {{f1, 2, 2, 1, 10000, 0, 1, 1000}}, {f1}},
        {"second part of file 1", f1, 2, 1000, {{f1, 1, 2, 2, 20000, 0, 1, 1000}}, {f1}},
        {"first part of file 2",
         f2,
         1,
         2000,
         {{p, 7, 2, 0, 30000, 0, 1, 2000}, {f1, 1, 2, 2, 20000, 1, 0, 1000}, {f2, 2, 2, 1, 10000, 1, child, 2000}},
         multi ? std::vector<std::string>{p} : std::vector<std::string>{f1, f2}},
        {"first part of file 3",
         f3,
         1,
         3000,
         {{p, 7, 3, 0, 40000, 0, 1, 3000},
          {f1, 1, 2, 2, 20000, 1, 0, 1000},
          {f2, 2, 2, 1, 10000, 1, child, 2000},
          {f3, 2, 2, 1, 10000, 1, child, 3000}},
         multi ? std::vector<std::string>{p} : std::vector<std::string>{f1, f2, f3}},
        {"second part of file 2",
         f2,
         2,
         2000,
         {{p, 7, 3, 1, 50000, 0, 1, 2000},
          {f1, 1, 2, 2, 20000, 1, 0, 1000},
          {f2, 1, 2, 2, 20000, 1, child, 2000},
          {f3, 2, 2, 1, 10000, 1, child, 3000}},
         multi ? std::vector<std::string>{p} : std::vector<std::string>{f1, f2, f3}},
    };
    // Zero means not yet seen, and stored rows get a sortorder above zero. The first row read
    // therefore fixes the place every family row must share in every event.
    int32_t firstSortorder = 0;
    for (const auto& e : events) {
        SCOPED_TRACE(e.event);
        ASSERT_EQ(Store(*group, e.file, e.part, 2, e.date), 1);
        std::vector<ExpectedRow> rows;
        for (const auto& expected : e.rows) {
            const Attachment a = Row(*group, expected.id);
            rows.push_back({a.Id, a.state, a.parts, a.partcount, a.bytes, a.ischild, a.visible, a.date});
            if (firstSortorder == 0) firstSortorder = a.sortorder;
            EXPECT_EQ(a.sortorder, firstSortorder) << "a family shares one place";
            // Even the lone f1 of the first events already carries the post's key.
            EXPECT_EQ(a.multigroup, p);
        }
        EXPECT_EQ(rows, e.rows);
        // Counting every row shows that no row beyond the expected ones was made.
        EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), static_cast<int64_t>(e.rows.size()));
        EXPECT_EQ(group->visibleCount, static_cast<int64_t>(e.listed.size()));
        EXPECT_EQ(ListedIds(*group), e.listed);
    }
    EXPECT_EQ(messages.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(UseMultiGroups, FamilyEvents, ::testing::Values(1, 0));

// File 1 is complete and file 2 has one part, so the post has its parent. Storing the same message
// Ids again must change no stored field of the three rows, neither kept counter, and not the
// number of articles.
TEST_F(GroupStore, ADuplicateMessageIdLeavesEveryCountUnchanged) {
    auto group = Newsgroup();
    StoreFile(*group, FamilyFile("trip", 1, 2), 2);
    ASSERT_EQ(Store(*group, FamilyFile("trip", 2, 2), 1, 2), 1);
    auto snapshot = [&] {
        std::vector<decltype(StoredFields(Attachment()))> rows;
        for (const auto& id : {FamilyKey("trip"), FamilyFile("trip", 1, 2), FamilyFile("trip", 2, 2)})
            rows.push_back(StoredFields(Row(*group, id)));
        return std::make_tuple(rows, group->visibleCount.load(), group->totalKB.load(),
                               Scalar(*group, "SELECT COUNT(*) FROM messages"));
    };
    const auto before = snapshot();
    // A rescan fetches the last stored article again; another server delivers the same ones.
    for (int part : {1, 2}) EXPECT_EQ(Store(*group, FamilyFile("trip", 1, 2), part, 2), 1);
    EXPECT_EQ(Store(*group, FamilyFile("trip", 2, 2), 1, 2), 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(Row(*group, FamilyFile("trip", 2, 2)).state, STATE_INCOMPLETE) << "half a file never shows complete";
    EXPECT_EQ(messages.count(), 0u);
}

// Digits are dropped up to the dot, so "01.jpg" and "02.jpg" both get the empty key, and their
// parent is the row whose Id is "".
TEST_F(GroupStore, SubjectsWithAnEmptyKeyShareOneParent) {
    auto group = Newsgroup();
    StoreFile(*group, "01.jpg", 1);
    StoreFile(*group, "02.jpg", 1);
    const Attachment parent = Row(*group, "");
    EXPECT_EQ(std::make_tuple(parent.state, parent.parts), std::make_tuple(int32_t{STATE_MULTIGROUP}, 2));
    EXPECT_EQ(ListedIds(*group), std::vector<std::string>{""});
}

TEST_F(GroupStore, AnOrdinaryRowWhoseIdEqualsAKeyIsNeverGrownAsAParent) {
    auto group = Newsgroup();
    const std::string key = FamilyKey("clash");
    StoreFile(*group, key, 1);  // a one-part post whose Id happens to be the key
    const Attachment ordinary = Row(*group, key);
    // The clash post's files get a key that is already an ordinary row's Id. Storing them must
    // neither grow that row nor list the files under it.
    StoreFile(*group, FamilyFile("clash", 1, 2), 2);
    StoreFile(*group, FamilyFile("clash", 2, 2), 2);
    const Attachment after = Row(*group, key);
    EXPECT_EQ(std::tie(after.state, after.parts, after.partcount, after.bytes),
              std::tie(ordinary.state, ordinary.parts, ordinary.partcount, ordinary.bytes));
    // The post can have no parent row, so its files stay listed on their own.
    std::vector<std::string> listed = ListedIds(*group);
    // The order is not what is checked; once sorted, the key's leading quote comes before the "["
    // of the file subjects.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{key, FamilyFile("clash", 1, 2), FamilyFile("clash", 2, 2)}));
    EXPECT_EQ(group->visibleCount, 3);
}

TEST_F(GroupStore, AFileWhoseIdIsAParentsKeyLeavesTheParentAndItsFamilyAlone) {
    const std::string key = FamilyKey("clash");
    // A file posted later whose Id happens to be the post's key, named by that Id as the scanner
    // names it (so its own key is the same), or by a longer subject with a key of its own.
    for (const std::string& filename : {key, key + " (1/2)"}) {
        // The group name differs by filename length, so each pass opens a database file of its
        // own.
        auto group = Newsgroup("alt.binaries.clash" + std::to_string(filename.size()));
        StoreFile(*group, FamilyFile("clash", 1, 2), 2);
        StoreFile(*group, FamilyFile("clash", 2, 2), 2);
        const Attachment parent = Row(*group, key);
        ASSERT_EQ(parent.state, STATE_MULTIGROUP);
        const int64_t visible = group->visibleCount;
        // It cannot have a row of its own, and the parent must not become that file.
        for (int part : {1, 2}) {
            Posted p = Post(key, part, 2);
            p.record.filename = filename;
            // Both parts are accepted with 1, yet nothing of them is kept. The parent's fields,
            // the list, the kept count and the messages under the key all stay as they were, and
            // expanding the parent still yields its two files.
            EXPECT_EQ(group->AddAttachment(&p.record, &p.article), 1);
        }
        EXPECT_EQ(StoredFields(Row(*group, key)), StoredFields(parent)) << filename;
        EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM messages WHERE attachment='" + key + "'"), 0) << filename;
        EXPECT_EQ(ListedIds(*group), std::vector<std::string>{key}) << filename;
        EXPECT_EQ(group->visibleCount, visible) << filename;
        std::vector<Attachment> children;
        ASSERT_EQ(group->SetExpanded(&parent, 1, &children), 1);
        EXPECT_EQ(children.size(), 2u) << filename;
    }
}

TEST_F(GroupStore, ANewParentGathersEveryFileOfItsPostThatStandsAlone) {
    auto group = Newsgroup();
    // The purge takes the parent (dated by its last file) and leaves files 1 and 2 on their own.
    StoreFile(*group, FamilyFile("trip", 1, 4), 1, 5000);
    StoreFile(*group, FamilyFile("trip", 2, 4), 1, 5000);
    StoreFile(*group, FamilyFile("trip", 3, 4), 1, 100);
    // Files 1 and 2 are dated 5000; file 3, and with it the parent, are dated 100. The purge under
    // 1000 therefore removes file 3 and the parent.
    ASSERT_EQ(group->DeleteOlderThan(1000), 1);
    ASSERT_EQ(ListedIds(*group), (std::vector<std::string>{FamilyFile("trip", 1, 4), FamilyFile("trip", 2, 4)}));

    // File 4 makes a new parent that takes in both lone files. Three files of one 10000-byte part
    // give parts 3 and bytes 30000. Only the parent is listed, in the kept count as in a fresh
    // one.
    StoreFile(*group, FamilyFile("trip", 4, 4), 1, 6000);
    const Attachment parent = Row(*group, FamilyKey("trip"));
    EXPECT_EQ(std::make_tuple(parent.parts, parent.bytes), std::make_tuple(3, int64_t{30000}));
    const int64_t kept = group->visibleCount;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(group->Count(), 1);
    EXPECT_EQ(ListedIds(*group), std::vector<std::string>{FamilyKey("trip")});
}

// The filter is set before storing, so the kept count is decided at insert. "holiday ABC.jpg"
// matches "abc" despite its case and counts; "holiday xyz.jpg" does not.
TEST_F(GroupStore, ANewRowCountsWhenItsSubjectMatchesTheFilterInAnyCase) {
    auto group = Newsgroup();
    group->SetFilter("abc");
    StoreFile(*group, "holiday ABC.jpg", 1);
    StoreFile(*group, "holiday xyz.jpg", 1);
    EXPECT_EQ(group->visibleCount, 1);
    EXPECT_EQ(group->Count(), 1);
}

// A queued record of a two-part file carrying its two articles, each with half the bytes; the last
// field of each article is its part number, 1 or 2.
Attachment QueueRecord(const std::string& id, int32_t sortorder, int64_t bytes) {
    Attachment a;
    a.Id = id;
    a.filename = id + " (1/2)";
    a.parts = 2;
    a.partcount = 2;
    a.bytes = bytes;
    a.state = STATE_QUEUED;
    a.dir = "/downloads/first";
    a.sortorder = sortorder;
    a.newsgroup = "alt.binaries.test";
    a.partsArray = {{"<" + id + ".1@x>", id, 11, 10, bytes / 2, 1}, {"<" + id + ".2@x>", id, 12, 10, bytes / 2, 2}};
    return a;
}

// A sortorder of 0 means no place is given, so "unplaced" gets 43, one past the last row, while 42
// is kept. totalKB adds bytes in KiB: (4096 + 2048) / 1024 = 6. Each record brings its two
// articles, four in all.
TEST_F(GroupStore, TheQueueKeepsAGivenPlaceAndNumbersTheRestAfterTheLastRow) {
    auto queue = Reserved("queue");
    Attachment placed = QueueRecord("placed", 42, 4096);
    ASSERT_EQ(queue->AddAttachment(&placed), 1);
    Attachment unplaced = QueueRecord("unplaced", 0, 2048);
    ASSERT_EQ(queue->AddAttachment(&unplaced), 1);
    EXPECT_EQ(Row(*queue, "placed").sortorder, 42);
    EXPECT_EQ(Row(*queue, "unplaced").sortorder, 43);
    EXPECT_EQ(Row(*queue, "unplaced").visible, 1);
    EXPECT_EQ(queue->totalKB, 6);
    EXPECT_EQ(queue->visibleCount, 2);
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(*) FROM messages"), 4);
}

// Other writes on the queue's connection (a download's partial-file record) and a new start
// must not move a new row ahead of the rows waiting before it.
TEST_F(GroupStore, ANewQueueRowGoesAfterTheLastOneWhateverElseWasWritten) {
    auto queue = Reserved("queue");
    PartialFiles files(queue);
    for (const char* id : {"A", "B", "C"}) {
        Attachment row = QueueRecord(id, 0, 4096);
        ASSERT_EQ(queue->AddAttachment(&row), 1);
    }
    ASSERT_EQ(files.Record("A", "/downloads/A.bin"), PartialFiles::Claim::Recorded);
    Attachment d = QueueRecord("D", 0, 4096);
    ASSERT_EQ(queue->AddAttachment(&d), 1);
    queue->Close();
    ASSERT_EQ(queue->Open(), 1);
    Attachment e = QueueRecord("E", 0, 4096);
    ASSERT_EQ(queue->AddAttachment(&e), 1);
    EXPECT_EQ(ListedIds(*queue), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(DISTINCT sortorder) FROM attachments"), 5) << "no two rows tie";
}

// Storing an Id the queue already holds keeps the first record's place, subject, bytes and
// articles, and takes only the new state and dir. So totalKB stays 8192 / 1024 = 8, and two
// articles remain.
TEST_F(GroupStore, RequeueingAnIdChangesOnlyStateAndDir) {
    auto queue = Reserved("queue");
    Attachment first = QueueRecord("file", 5, 8192);
    ASSERT_EQ(queue->AddAttachment(&first), 1);
    const Attachment stored = Row(*queue, "file");

    Attachment again = QueueRecord("file", 9, 99999);
    again.filename = "another subject";
    again.state = STATE_DOWNLOADING;
    again.dir = "/downloads/second";
    ASSERT_EQ(queue->AddAttachment(&again), 1);
    Attachment expected = stored;
    expected.state = STATE_DOWNLOADING;
    expected.dir = "/downloads/second";
    EXPECT_EQ(StoredFields(Row(*queue, "file")), StoredFields(expected));
    EXPECT_EQ(queue->totalKB, 8);
    EXPECT_EQ(queue->visibleCount, 1);
    EXPECT_EQ(Scalar(*queue, "SELECT COUNT(*) FROM messages"), 2);
    EXPECT_EQ(messages.count(), 0u);
}

// Grabbing again (from the log) a file that a slot has in hand in the queue must not hand it
// to a second slot; the log always takes the newest state.
TEST_F(GroupStore, QueueingAgainARowInHandLeavesIt) {
    const struct {
        const char* group;
        int32_t stored;
        bool kept;
    } cases[] = {
        {"queue", STATE_QUEUED, false},     {"queue", STATE_SCANTASK, false}, {"queue", STATE_DOWNLOADING, true},
        {"queue", STATE_DOWNLOADED, true},  {"queue", STATE_FAILED, true},    {"log", STATE_DOWNLOADED, false},
        {"log", STATE_FAILED, false},
    };
    // Each case stores a row in the given state, then queues the same Id again as STATE_QUEUED
    // with a new dir. In the queue, a queued or scan-task row takes both the new state and dir,
    // while a downloading, downloaded or failed row keeps its own; the log takes the new state and
    // dir in every case.
    for (const auto& c : cases) {
        auto group = Reserved(c.group);
        Attachment first = QueueRecord("file", 5, 8192);
        first.state = c.stored;
        first.dir = "/downloads/first";
        ASSERT_EQ(group->AddAttachment(&first), 1);
        Attachment again = QueueRecord("file", 9, 8192);
        again.dir = "/downloads/again";
        ASSERT_EQ(group->AddAttachment(&again), 1);
        const Attachment row = Row(*group, "file");
        const auto expected = c.kept ? std::make_tuple(c.stored, std::string("/downloads/first"))
                                     : std::make_tuple(int32_t{STATE_QUEUED}, std::string("/downloads/again"));
        EXPECT_EQ(std::make_tuple(row.state, row.dir), expected) << c.group << " " << c.stored;
        // The next case opens the same reserved group again, so the row is cleared first.
        ASSERT_EQ(group->ResetDatabase(), 1);
    }
}

TEST_F(GroupStore, AFailedInsertIsReportedAndReturnsZero) {
    auto group = Newsgroup();
    StoreFile(*group, "first.jpg", 1);
    // No page may be added to the file any more: the next insert fails with a full database.
    const int64_t pages = Scalar(*group, "PRAGMA page_count");
    group->Database()->Execute("PRAGMA max_page_count = " + std::to_string(pages));
    Attachment big = QueueRecord("big", 0, 1);
    big.filename = std::string(64 * 1024, 'x');
    EXPECT_EQ(group->AddAttachment(&big), 0);
    EXPECT_TRUE(messages.contains("SQL error: "));
}

// An empty group reports 0. After three parts, the highest is the fixture's last number,
// 3,000,000,003, which needs more than 32 bits.
TEST_F(GroupStore, TheHighestArticleNumberIsRemembered) {
    auto group = Newsgroup();
    EXPECT_EQ(group->GetMaxArticleId(), 0);
    StoreFile(*group, "file.rar", 3);
    EXPECT_EQ(group->GetMaxArticleId(), articleNumber);
    EXPECT_EQ(group->maxArticleId, articleNumber);
    EXPECT_GT(articleNumber, int64_t{1} << 31);
}

// A default Group has no database, and a null record or message is refused, so every store returns
// 0.
TEST_F(GroupStore, AClosedGroupOrANullRecordStoresNothing) {
    Group closed;
    Attachment a;
    MessageVars m;
    EXPECT_EQ(closed.AddAttachment(&a, &m), 0);
    EXPECT_EQ(closed.AddMessage(&m), 0);
    EXPECT_EQ(closed.GetMaxArticleId(), 0);
    auto group = Newsgroup();
    EXPECT_EQ(group->AddAttachment(nullptr, &m), 0);
    EXPECT_EQ(group->AddMessage(nullptr), 0);
}
}  // namespace
