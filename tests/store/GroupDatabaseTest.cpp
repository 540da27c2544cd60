/*
 * Tests how a Group opens, creates and resets its SQLite file in the data folder: a new file gets
 * user_version 10 and its schema objects, an outdated or unreadable file is replaced by an empty
 * one, and a file that can neither be opened nor removed leaves the group closed after one retry.
 * It also checks record and message round trips through the shared column lists, the journal and
 * transaction modes of the reserved queue and log against those of newsgroups, the file names
 * given to unsafe, reserved and dot-leading group names, and what copies of Group and Attachment
 * share. The fixture gives each test a temporary data folder and a message capture, and clears the
 * open-group registry afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "support/GroupRows.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {
class GroupDatabase : public ::testing::Test {
protected:
    // Open registers groups in OpenGroups, which outlives a test; clearing it keeps one test's
    // groups out of the next.
    void TearDown() override { OpenGroups().Clear(); }

    // EXPECT rather than ASSERT, as gtest's fatal assertions only work in functions returning
    // void.
    std::shared_ptr<Group> OpenNewsgroup(const std::string& name) {
        auto group = std::make_shared<Group>();
        EXPECT_EQ(group->Open(name), 1);
        return group;
    }
    static int64_t Scalar(Group& group, const std::string& sql) {
        auto database = group.Database();
        SqlStatement statement(*database);
        statement.PrepareUncached(sql);
        return statement.StepScalar();
    }
    // Builds a file with one old-style attachments table and row and the given user_version, for
    // tests of an outdated schema.
    static void WriteVersion(const std::string& path, int version) {
        SqlDatabase raw;
        ASSERT_EQ(raw.Open(path), SQLITE_OK);
        raw.Execute("CREATE TABLE attachments (Id VARCHAR)");
        raw.Execute("INSERT INTO attachments VALUES ('old row')");
        raw.Execute("PRAGMA user_version = " + std::to_string(version));
    }
    // sqlite3_get_autocommit returns zero while a transaction is open, so the negation means
    // inside a transaction.
    static bool InTransaction(Group& group) { return !sqlite3_get_autocommit(group.Database()->handle); }

    TempDataDir dir;
    MessageCapture messages;
};

Attachment ReadBack(Group& group, const std::string& id) {
    auto database = group.Database();
    SqlStatement select(*database);
    // kAttachmentColumns gives the column order that ReadAttachment reads by.
    select.Prepare(std::string("SELECT ") + kAttachmentColumns + " FROM attachments WHERE Id=?");
    select.Bind(1, id);
    EXPECT_TRUE(select.Step());
    return ReadAttachment(select);
}
}  // namespace

TEST_F(GroupDatabase, NewFileHasVersionTenAndTheFiveSchemaObjects) {
    auto group = OpenNewsgroup("alt.binaries.test");
    EXPECT_EQ(group->Path(), dir.dataDir() + "alt.binaries.test.db");
    EXPECT_EQ(Scalar(*group, "PRAGMA user_version"), 10);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('messages','messages_index',"
                             "'attachments','multigroup_index','sortorder_index')"),
              5);
    EXPECT_EQ(group->Open("another.name"), 1) << "an open group stays as it is";
    EXPECT_EQ(group->Name(), "alt.binaries.test");
    // Open registers the group under its own name.
    EXPECT_EQ(OpenGroups().Find("alt.binaries.test"), group);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GroupDatabase, DataFolderIsCreatedPrivate) {
    OpenNewsgroup("alt.private");
    struct stat info{};
    ASSERT_EQ(stat(dir.dataDir().c_str(), &info), 0);
    // Only the owner may read, write or enter the data folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(GroupDatabase, RecordsRoundTripEveryColumnAndState) {
    auto group = OpenNewsgroup("alt.roundtrip");
    for (int state = STATE_COMPLETE; state <= STATE_SCANTASK; ++state) {
        Attachment a;
        a.Id = "<id" + std::to_string(state) + "@x>";
        a.filename = "file " + std::to_string(state);
        a.email = "poster@example.org";
        a.bytes = 5'000'000'000;    // above 4 GiB
        a.lines = 123456;
        a.parts = 50;
        a.newsgroup = "alt.roundtrip";
        a.state = state;
        a.isnew = 0;
        a.dir = "/downloads/x";
        a.date = 4'102'444'800;     // 2100-01-01, after 2038
        a.ischild = 1;
        a.expanded = 1;
        // State 3 gets an empty multigroup, so an empty string is round-tripped as well.
        a.multigroup = state == 3 ? "" : "family";
        a.sortorder = -7;
        a.visible = 0;
        a.partcount = 49;
        InsertAttachment(*group, a);
        const Attachment b = ReadBack(*group, a.Id);
        EXPECT_EQ(std::tie(b.Id, b.filename, b.email, b.bytes, b.lines, b.parts, b.newsgroup, b.state, b.isnew, b.dir,
                           b.date, b.ischild, b.expanded, b.multigroup, b.sortorder, b.visible, b.partcount),
                  std::tie(a.Id, a.filename, a.email, a.bytes, a.lines, a.parts, a.newsgroup, a.state, a.isnew, a.dir,
                           a.date, a.ischild, a.expanded, a.multigroup, a.sortorder, a.visible, a.partcount));
    }
    group->Database()->Execute("UPDATE attachments SET multigroup=NULL WHERE Id='<id1@x>'");
    // A NULL multigroup reads back as an empty string.
    EXPECT_EQ(ReadBack(*group, "<id1@x>").multigroup, "");
}

TEST_F(GroupDatabase, MessagesKeepSixtyFourBitArticleNumbers) {
    auto group = OpenNewsgroup("alt.numbers");
    // 3'000'000'000 exceeds the signed 32-bit range, so only a 64-bit column keeps it.
    MessageVars m{"<part@x>", "file", 3'000'000'000, 4000, 750'000, 12};
    {
        auto database = group->Database();
        SqlStatement insert(*database);
        insert.Prepare(std::string("INSERT INTO messages (") + kMessageColumns + ") VALUES (?,?,?,?,?,?)");
        BindMessage(insert, m);
        ASSERT_EQ(insert.StepChanges(), 1);
    }
    auto database = group->Database();
    SqlStatement select(*database);
    select.Prepare(std::string("SELECT ") + kMessageColumns + " FROM messages");
    ASSERT_TRUE(select.Step());
    const MessageVars r = ReadMessage(select);
    EXPECT_EQ(std::tie(r.MessageId, r.ArticleId, r.bytes, r.lines, r.partnum, r.attachment),
              std::tie(m.MessageId, m.ArticleId, m.bytes, m.lines, m.partnum, m.attachment));
}

TEST_F(GroupDatabase, QueueAndLogCommitEachStatementNewsgroupsWorkInATransaction) {
    auto queue = Group::MakeReserved("queue");
    auto log = Group::MakeReserved("log");
    ASSERT_EQ(queue->Open(), 1);
    ASSERT_EQ(log->Open(), 1);
    // A newsgroup named Queue is not the reserved queue: the reserved names match by exact case.
    auto capitalised = OpenNewsgroup("Queue");
    // The queue and the log run in autocommit, each statement its own transaction, while a
    // newsgroup opens already inside one.
    EXPECT_FALSE(InTransaction(*queue));
    EXPECT_FALSE(InTransaction(*log));
    EXPECT_TRUE(InTransaction(*capitalised));
    auto database = queue->Database();
    SqlStatement mode(*database);
    mode.PrepareUncached("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    // The queue uses write-ahead logging.
    EXPECT_EQ(mode.ColumnText(0), "wal");
    {
        SqlStatement newsgroupMode(*capitalised->Database());  // headers can be fetched again
        newsgroupMode.PrepareUncached("PRAGMA journal_mode");
        ASSERT_TRUE(newsgroupMode.Step());
        EXPECT_EQ(newsgroupMode.ColumnText(0), "off");
    }
    // Commit ends the open transaction and leaves none open.
    EXPECT_EQ(capitalised->Commit(), 1);
    EXPECT_FALSE(InTransaction(*capitalised));
}

TEST_F(GroupDatabase, QueueTotalIsTheSumInKilobytes) {
    auto queue = Group::MakeReserved("queue");
    ASSERT_EQ(queue->Open(), 1);
    // The sum 5'000'003'071 divided by 1024 gives 4882815; dividing row by row, 0 + 2 + 4882812,
    // would give one less, so the total is summed before it is divided.
    for (int64_t bytes : {int64_t{1023}, int64_t{2048}, int64_t{5000000000}}) {
        Attachment a;
        a.Id = std::to_string(bytes);
        a.bytes = bytes;
        a.state = STATE_QUEUED;
        InsertAttachment(*queue, a);
    }
    // Closing and reopening shows that the total is taken from the file on Open.
    queue->Close();
    ASSERT_EQ(queue->Open(), 1);
    EXPECT_EQ(queue->totalKB, (1023 + 2048 + 5'000'000'000) / 1024);
}

TEST_F(GroupDatabase, OldVersionIsReplacedByAnEmptyVersionTen) {
    ASSERT_TRUE(std::filesystem::create_directories(dir.dataDir()));
    // Version 9 is below 10, so Open resets the file and the old row is gone.
    WriteVersion(dir.dataDir() + "alt.old.db", 9);
    auto group = OpenNewsgroup("alt.old");
    EXPECT_TRUE(messages.contains("Old database version.\nResetting the group and retrying..."));
    EXPECT_EQ(Scalar(*group, "PRAGMA user_version"), 10);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 0);
}

TEST_F(GroupDatabase, AFileMadeWithoutResumePointsOpensAndKeepsOnePointPerServer) {
    {
        auto made = OpenNewsgroup("alt.kept");
        Attachment row;
        row.Id = row.filename = row.newsgroup = "kept";
        ASSERT_TRUE(made->AddAttachment(&row));
        // Dropping the table leaves a file without resume points, which must still open and store
        // points.
        made->Database()->Execute("DROP TABLE resume_points");
        made->Close();
    }
    auto group = OpenNewsgroup("alt.kept");
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 1);
    EXPECT_EQ(group->GetResumePoint("news.example", 119), 0);
    // Points are kept per server and port: 119 and 563 on one server stay apart, a later set
    // replaces the earlier, an unknown pair reads 0, and 5'000'000'000 checks a point above 32
    // bits.
    EXPECT_EQ(group->SetResumePoint("news.example", 119, 1003), 1);
    EXPECT_EQ(group->SetResumePoint("news.example", 563, 7), 1);
    EXPECT_EQ(group->SetResumePoint("news.example", 119, 5000000000), 1);
    EXPECT_EQ(group->GetResumePoint("news.example", 119), 5000000000);
    EXPECT_EQ(group->GetResumePoint("news.example", 563), 7);
    EXPECT_EQ(group->GetResumePoint("other.example", 119), 0);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(GroupDatabase, GarbageFileIsResetAndOpened) {
    ASSERT_TRUE(std::filesystem::create_directories(dir.dataDir()));
    // 8192 bytes of 'x' lack the SQLite file header, so Open treats the file as corrupt and resets
    // it.
    ASSERT_TRUE(WriteFile(dir.dataDir() + "alt.garbage.db", std::string(8192, 'x')));
    auto group = OpenNewsgroup("alt.garbage");
    EXPECT_TRUE(messages.contains("Possible database corruption.\nResetting the group and retrying..."));
    EXPECT_EQ(Scalar(*group, "PRAGMA user_version"), 10);
}

TEST_F(GroupDatabase, UndeletableUnusableFileGivesUpAfterOneRetry) {
    // A folder in place of the file can be neither opened as a database nor deleted.
    const std::string blocked = dir.dataDir() + "alt.blocked.db";
    ASSERT_TRUE(std::filesystem::create_directories(blocked + "/inside"));
    Group group;
    // Open fails with 0 when the reset cannot delete the folder.
    EXPECT_EQ(group.Open("alt.blocked"), 0);
    EXPECT_FALSE(group.IsOpen()) << "no half-open handle is left";
    EXPECT_TRUE(messages.contains("Sorry, didn't work out. Please restart Morlavintex ASAP..."));
    // Three messages at most show that the open is retried once, not in a loop.
    EXPECT_LE(messages.count(), 3u);
}

TEST_F(GroupDatabase, NoNameGivenAndNoneStored) {
    Group group;
    EXPECT_EQ(group.Open(), 0);
    EXPECT_TRUE(messages.contains("SQL error: No group"));
}

TEST_F(GroupDatabase, UnsafeAndReservedNamesNeverBecomeFiles) {
    // Reserved names, path parts, dots alone and whitespace are all refused.
    for (const char* name : {"queue", "log", "groups", "..", "a/b", "../../etc", "a b", "tab\tname"}) {
        Group group;
        EXPECT_EQ(group.Open(name), 0) << name;
    }
    std::error_code ignored;
    // The folder may not exist at all; is_empty then sets the ignored error and returns false, and
    // the check falls to groups.db being absent.
    EXPECT_TRUE(std::filesystem::is_empty(dir.dataDir(), ignored) || !FileExists(dir.dataDir() + "groups.db"));
    EXPECT_FALSE(FileExists(dir.dataDir() + "queue.db")) << "a newsgroup named queue must not open the queue";
}

// A server may list names that begin with a dot: the group keeps its name, its file is not
// hidden.
TEST_F(GroupDatabase, NamesThatBeginWithADotGetFilesThatAreNotHidden) {
    // Each leading dot becomes an underscore: ".hidden" gives _hidden.db, "..dots" gives
    // __dots.db.
    const std::pair<std::string, std::string> cases[] = {{".hidden", "_hidden.db"}, {"..dots", "__dots.db"}};
    for (const auto& [name, file] : cases) {
        auto group = OpenNewsgroup(name);
        EXPECT_EQ(group->Path(), dir.dataDir() + file) << name;
        EXPECT_EQ(group->Name(), name);
        EXPECT_EQ(OpenGroups().Find(name), group);
        EXPECT_TRUE(FileExists(dir.dataDir() + file)) << name;
    }
    for (const auto& entry : FileNamesIn(dir.dataDir())) EXPECT_NE(entry[0], '.') << entry;
    EXPECT_EQ(messages.count(), 0u);
}

// A database that an earlier version made under the hidden name keeps the group's articles:
// it is opened where it is, and only a reset makes the new file.
TEST_F(GroupDatabase, ADatabaseMadeUnderTheHiddenNameIsOpenedWhereItIs) {
    {
        auto made = OpenNewsgroup("alt.made");
        Attachment row;
        row.Id = row.filename = row.newsgroup = "kept";
        ASSERT_TRUE(made->AddAttachment(&row));
        made->Close();
    }
    OpenGroups().Clear();
    const std::string earlier = dir.dataDir() + ".old.db";
    // The file now sits at .old.db, the dot-leading name that a new group ".old" would map to
    // _old.db.
    std::filesystem::rename(dir.dataDir() + "alt.made.db", earlier);

    auto group = OpenNewsgroup(".old");
    EXPECT_EQ(group->Path(), earlier);
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 1);
    // Opening the existing .old.db creates no _old.db beside it.
    EXPECT_FALSE(FileExists(dir.dataDir() + "_old.db"));

    // Reset moves the group to _old.db and deletes the dot-leading file, keeping the group's name.
    EXPECT_EQ(group->ResetDatabase(), 1);
    EXPECT_EQ(group->Path(), dir.dataDir() + "_old.db");
    EXPECT_FALSE(FileExists(earlier));
    EXPECT_EQ(group->Name(), ".old");
}

// ".x" and "_x" make the same file name: whichever opens second is refused rather than mixing
// its articles into the other's file.
TEST_F(GroupDatabase, TwoNamesWithOneFileNameNeverShareTheFile) {
    // Both orders are tried, since either name may open first.
    for (const auto& [first, second] : {std::pair{"_x", ".x"}, std::pair{".x", "_x"}}) {
        OpenGroups().Clear();
        messages.clear();
        auto opened = OpenNewsgroup(first);
        Group refused;
        EXPECT_EQ(refused.Open(second), 0) << second;
        EXPECT_FALSE(refused.IsOpen());
        EXPECT_TRUE(messages.contains(std::string("SQL error: The group ") + second +
                                      " would share its database file with " + first))
            << second;
        EXPECT_EQ(OpenGroups().Find(second), nullptr);
        EXPECT_TRUE(opened->IsOpen());
        opened->Close();
        // The file is removed so the second order starts without it.
        std::filesystem::remove(opened->Path());
    }
}

TEST_F(GroupDatabase, ResetDatabaseEmptiesTheFileAndKeepsTheSortColumn) {
    Group closed;
    closed.lastscanned = 1234;
    // A closed group cannot be reset: it returns 0 and lastscanned stays.
    EXPECT_EQ(closed.ResetDatabase(), 0);
    EXPECT_EQ(closed.lastscanned, 1234);

    auto group = OpenNewsgroup("alt.reset");
    group->lastscanned = 99;
    group->SetSortColumn("filename");
    Attachment a;
    a.Id = "x";
    InsertAttachment(*group, a);
    EXPECT_EQ(group->ResetDatabase(), 1);
    // Reset zeroes lastscanned and empties the rows but keeps the sort column.
    EXPECT_EQ(group->lastscanned, 0);
    EXPECT_EQ(group->SortColumn(), "filename");
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 0);
}

TEST_F(GroupDatabase, CopiesShareTheConnectionAndOutliveIt) {
    auto group = OpenNewsgroup("alt.copy");
    group->maxArticleId = 77;
    group->SetFilter("x");
    {
        Group copy(*group);
        // The copy uses the same connection, while maxArticleId starts at 0 rather than the
        // original's 77; filter and LIKE pattern are copied.
        EXPECT_EQ(copy.Database(), group->Database());
        EXPECT_EQ(copy.maxArticleId, 0);
        EXPECT_EQ(copy.Filter(), "x");
        EXPECT_EQ(copy.LikePattern(), "%x%");
    }
    // Destroying the copy leaves the shared connection open for the original.
    EXPECT_TRUE(group->IsOpen());
    EXPECT_EQ(Scalar(*group, "SELECT COUNT(*) FROM attachments"), 0);
}

TEST(AttachmentRecord, CopyKeepsStoredFieldsButNotTheWorkInFlight) {
    std::string status = "downloading";
    Attachment a;
    a.Id = "id";
    a.bytes = 5'000'000'000;
    a.statusText = &status;
    a.bodyLines = {"=ybegin", "data"};
    a.partsArray = {{"<1@x>", "id", 1, 10, 100, 1}, {"<2@x>", "id", 2, 10, 100, 2}};
    const Attachment copy(a);
    EXPECT_EQ(copy.Id, "id");
    EXPECT_EQ(copy.bytes, 5'000'000'000);
    EXPECT_EQ(copy.partsArray.size(), 2u);
    EXPECT_EQ(copy.partsArray[1].MessageId, "<2@x>");
    // A copy takes the stored fields and parts but not statusText or bodyLines.
    EXPECT_EQ(copy.statusText, nullptr);
    EXPECT_TRUE(copy.bodyLines.empty());

    Attachment target;
    target.statusText = &status;
    target = a;
    EXPECT_EQ(target.statusText, &status) << "assignment keeps the target's own slot text";
    Attachment& alias = target;
    // Self-assignment through a reference must leave partsArray whole.
    target = alias;
    EXPECT_EQ(target.partsArray.size(), 2u);
}
