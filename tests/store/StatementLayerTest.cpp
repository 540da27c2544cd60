/*
 * Tests the SqlStatement and SqlDatabase layer over SQLite, using a fresh database in a temporary
 * directory with a table t keyed by text. Each test drives statements through Prepare, Bind and a
 * Step call, then checks the results and the messages sent to the error sink. Failed prepares and
 * other step errors are reported, but a unique-key clash and a stray COMMIT are not. One test also
 * checks that destroying a connection commits an open transaction.
 */
#include <gtest/gtest.h>

#include <thread>

#include "store/SqlStatement.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {
class StatementLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db.Open(dir.root() + "/t.db"), SQLITE_OK);
        db.Execute("CREATE TABLE t (k TEXT PRIMARY KEY, v INT)");
    }
    TempDataDir dir;
    MessageCapture messages;
    SqlDatabase db;
};

// One call site that prepares whatever text it is given, as a query built at run time does.
int64_t CountWhere(SqlDatabase& db, const std::string& sql) {
    // Every text reaches Prepare from this one line, so successive calls differ only in the text
    // they pass.
    SqlStatement statement(db);
    statement.Prepare(sql);
    return statement.StepScalar();
}
}  // namespace

TEST_F(StatementLayer, SameSiteWithEqualLengthTextsRunsEachText) {
    db.Execute("INSERT INTO t VALUES ('a', 1)");
    db.Execute("INSERT INTO t VALUES ('b', 2)");
    // Both texts have the same length; each must run its own statement.
    EXPECT_EQ(CountWhere(db, "SELECT COUNT(*) FROM t WHERE v=1"), 1);
    EXPECT_EQ(CountWhere(db, "SELECT COUNT(*) FROM t WHERE v>9"), 0);
    // Running the first text again after the second must still count one row, so the second text
    // did not take the first one's place.
    EXPECT_EQ(CountWhere(db, "SELECT COUNT(*) FROM t WHERE v=1"), 1);
}

TEST_F(StatementLayer, FailedPrepareIsReportedEachTimeAndRetried) {
    auto insertInto = [&](int value) {
        SqlStatement statement(db);
        if (!statement.Prepare("INSERT INTO later VALUES (?)")) return false;
        statement.Bind(1, int64_t{value});
        return statement.StepChanges() == 1;
    };
    EXPECT_FALSE(insertInto(1));
    EXPECT_TRUE(messages.contains("SQL error: no such table: later"));
    EXPECT_FALSE(insertInto(2));
    EXPECT_EQ(messages.count(), 2u) << "a failed prepare is not cached";

    db.Execute("CREATE TABLE later (v INT)");
    EXPECT_TRUE(insertInto(3)) << "the site prepares again once the table exists";
    // The lock is free: another thread can take it.
    std::thread other([&] { EXPECT_EQ(CountWhere(db, "SELECT COUNT(*) FROM later"), 1); });
    // Joining shows that the other thread's query finished on the shared connection and saw the
    // one row inserted with value 3.
    other.join();
}

TEST_F(StatementLayer, ConstraintClashIsSilentWithZeroChanges) {
    auto insert = [&](const char* key) {
        SqlStatement statement(db);
        statement.Prepare("INSERT INTO t VALUES (?, 5)");
        statement.Bind(1, key);
        const int64_t changes = statement.StepChanges();
        return std::pair{changes, statement.WasConstraintClash()};
    };
    EXPECT_EQ(insert("x"), std::pair(int64_t{1}, false));
    // Inserting the same key twice breaks the primary key: the step reports zero changes and
    // WasConstraintClash becomes true, with no message.
    EXPECT_EQ(insert("x"), std::pair(int64_t{0}, true));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(StatementLayer, OtherStepErrorsReachTheSink) {
    SqlStatement statement(db);
    // -9223372036854775807 - 1 is the smallest 64-bit integer, and its absolute value does not
    // fit, so the step fails with integer overflow.
    ASSERT_TRUE(statement.Prepare("SELECT abs(-9223372036854775807 - 1)"));
    EXPECT_FALSE(statement.Step());
    // After the failed step, StepScalar gives 0 instead of a value.
    EXPECT_EQ(statement.StepScalar(), 0);
    EXPECT_TRUE(messages.contains("SQL error: integer overflow"));
}

TEST_F(StatementLayer, ExecuteRunsOnlyTheFirstStatementAndCommitWithoutTransactionIsSilent) {
    // Only the first of the two INSERT statements in the text runs, so t ends with one row.
    db.Execute("INSERT INTO t VALUES ('one', 1); INSERT INTO t VALUES ('two', 2)");
    EXPECT_EQ(CountWhere(db, "SELECT COUNT(*) FROM t"), 1);
    // SQLite fails a COMMIT when no transaction is open, yet Execute sends nothing to the sink.
    db.Execute("COMMIT");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(StatementLayer, BindsSixtyFourBitValuesAndCopiesText) {
    {
        SqlStatement statement(db);
        statement.Prepare("INSERT INTO t VALUES (?, ?)");
        std::string key = "temporary";
        statement.Bind(1, key);
        key.assign("overwritten");  // the bound text was copied
        // Five billion does not fit in 32 bits, so reading it back unchanged shows that the full
        // 64-bit value was bound.
        statement.Bind(2, int64_t{5'000'000'000});
        EXPECT_EQ(statement.StepChanges(), 1);
    }
    SqlStatement read(db);
    read.Prepare("SELECT v FROM t WHERE k='temporary'");
    EXPECT_EQ(read.StepScalar(), 5'000'000'000);
}

TEST_F(StatementLayer, DestroyingTheConnectionCommitsAnOpenTransaction) {
    const std::string path = dir.root() + "/commit.db";
    {
        SqlDatabase other;
        ASSERT_EQ(other.Open(path), SQLITE_OK);
        other.Execute("CREATE TABLE c (v INT)");
        other.Execute("BEGIN");
        SqlStatement insert(other);
        insert.Prepare("INSERT INTO c VALUES (7)");
        insert.StepChanges();
    }
    SqlDatabase reopened;
    ASSERT_EQ(reopened.Open(path), SQLITE_OK);
    // The scope closed with BEGIN still open and no COMMIT; finding the row after reopening shows
    // that destroying the connection committed it.
    EXPECT_EQ(CountWhere(reopened, "SELECT COUNT(*) FROM c"), 1);
}
