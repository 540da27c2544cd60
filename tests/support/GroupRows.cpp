/*
 * Writes attachment rows straight into a group's database, and reads back the rows the group lists
 * past its row cache, so tests can set up and inspect group content.
 */
#include "support/GroupRows.h"

#include <gtest/gtest.h>

#include "store/AttachmentColumns.h"
#include "store/SqlStatement.h"

// The ASSERT macros return from this function on failure, which is why it returns void; the
// calling test is marked failed but goes on running.
void InsertAttachment(Group& group, const Attachment& attachment) {
    auto database = group.Database();
    ASSERT_TRUE(database) << group.Name() << " is not open";
    SqlStatement insert(*database);
    ASSERT_TRUE(insert.Prepare(std::string("INSERT INTO attachments (") + kAttachmentColumns +
                               ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    BindAttachment(insert, attachment);
    ASSERT_EQ(insert.StepChanges(), 1);
}

std::vector<Attachment> ListedRows(Group& group) {
    std::vector<Attachment> rows;
    const int64_t count = group.Count();
    for (int64_t row = 0; row < count; ++row) {
        Attachment a;
        // A row GetAt cannot read is skipped, so the result may be shorter than Count.
        if (group.GetAt(row, &a, Group::CacheUse::Bypass)) rows.push_back(std::move(a));
    }
    return rows;
}
