/*
 * Turns parsed overview lines into attachment and article rows of one group, written inside SQLite
 * transactions. Store opens a batch on first use and refills one reused attachment and one reused
 * article record for each line. Flush commits when a batch reaches kBatchLines lines or, checked
 * every thousand lines, lasts kBatchMilliseconds. The destructor flushes what remains. allStored
 * turns false once any row or commit fails.
 */
#include "scan/OverviewStore.h"

#include <mutex>

#include "scan/OverviewLine.h"
#include "slots/RunState.h"
#include "store/Group.h"
#include "store/SqlDatabase.h"

OverviewStore::OverviewStore(Group& target)
    : group(target), database(target.Database()), newsgroup(target.Name()), dir(target.DownloadDir()) {}

OverviewStore::~OverviewStore() { Flush(); }

void OverviewStore::BeginBatch() {
    inBatch = true;
    linesInBatch = 0;
    batchStart = TickCount();
    if (!database) return;
    std::lock_guard guard(database->lock);
    // BEGIN runs only when no transaction is open, so an open transaction is joined, not nested.
    if (sqlite3_get_autocommit(database->handle)) database->Execute("BEGIN");
}

void OverviewStore::Flush() {
    if (!inBatch) return;
    inBatch = false;
    if (!database) return;
    std::lock_guard guard(database->lock);
    // COMMIT runs only while a transaction is open; a failed commit is reported and marks the
    // store as incomplete.
    if (!sqlite3_get_autocommit(database->handle) && database->Execute("COMMIT") != SQLITE_DONE) {
        database->ReportError();
        allStored = false;
    }
}

void OverviewStore::Store(const OverviewLine& line) {
    if (!inBatch) BeginBatch();
    Attachment& a = attachment;
    a.state = STATE_INCOMPLETE;
    a.email.assign(line.poster);
    a.parts = line.total;
    a.partcount = 0;
    a.bytes = 0;
    a.lines = 0;
    a.sortorder = 0;
    a.date = line.date;
    a.filename.assign(line.subject);
    // A multi-part file keys its row by the subject, which is cut before the part marker, so its
    // parts share one Id; a single article is keyed by its message id.
    a.Id.assign(line.total == 1 ? line.messageId : line.subject);
    a.dir = dir;
    a.newsgroup = newsgroup;
    a.isnew = 1;
    a.ischild = 0;
    a.visible = 1;
    a.expanded = 0;
    a.multigroup.clear();

    article.MessageId.assign(line.messageId);
    article.attachment = a.Id;
    article.ArticleId = line.articleNumber;
    article.lines = line.lines;
    article.bytes = line.bytes;
    article.partnum = line.part;
    if (!group.AddAttachment(&a, &article)) allStored = false;

    // The clock is read once per thousand lines only.
    if (++linesInBatch >= kBatchLines || (linesInBatch % 1000 == 0 && TickCount() - batchStart >= kBatchMilliseconds))
        Flush();
}
