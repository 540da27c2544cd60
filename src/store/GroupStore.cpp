// Storing articles in a group: one article of a scanned file, or a whole attachment put into
// the queue or the log, with the gathering of a multi-file post under a parent row.
#include <sqlite3.h>

#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/Log.h"
#include "store/ProcessSettings.h"
#include "store/SqlTransaction.h"

namespace {
const std::string kInsertAttachment =
    std::string("INSERT INTO attachments (") + kAttachmentColumns + ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const std::string kInsertMessage = std::string("INSERT INTO messages (") + kMessageColumns + ") VALUES (?,?,?,?,?,?)";

// Only a clash on the row's key tells that it is stored already. The statement layer passes any
// constraint failure silently, so another one is reported here.
bool KeyTaken(const SqlStatement& insert, SqlDatabase& database) {
    const int result = insert.Result();
    if (result == SQLITE_CONSTRAINT_PRIMARYKEY || result == SQLITE_CONSTRAINT_UNIQUE) return true;
    if (insert.WasConstraintClash()) database.ReportError();
    return false;
}

void BindRecord(SqlStatement& insert, const Attachment& a) { BindAttachment(insert, a); }
void BindRecord(SqlStatement& insert, const MessageVars& m) { BindMessage(insert, m); }

enum class InsertResult { Done, Duplicate, Failed };

// Inserts one row; Duplicate when its key is stored already.
template <typename Record>
InsertResult Insert(SqlDatabase& database, const std::string& sql, const Record& record) {
    SqlStatement insert(database);
    if (!insert.Prepare(sql)) return InsertResult::Failed;
    BindRecord(insert, record);
    if (insert.StepChanges() > 0) return InsertResult::Done;
    return KeyTaken(insert, database) ? InsertResult::Duplicate : InsertResult::Failed;
}

InsertResult InsertMessage(SqlDatabase& database, const MessageVars& m) { return Insert(database, kInsertMessage, m); }
InsertResult InsertAttachment(SqlDatabase& database, const Attachment& a) { return Insert(database, kInsertAttachment, a); }

// The parts of a whole attachment; those stored already are left as they are.
bool StoreParts(SqlDatabase& database, const Attachment& a) {
    for (const auto& part : a.partsArray)
        if (InsertMessage(database, part) == InsertResult::Failed) return false;
    return true;
}
}  // namespace

int Group::MakeMultigroupKey(Attachment& a) {
    std::string_view source(a.filename);
    const size_t quote = source.find('"');
    if (quote != std::string_view::npos && source.find('"', quote + 1) != std::string_view::npos)
        source.remove_prefix(quote);
    else
        source = source.substr(0, source.find('.'));
    std::string key;
    key.reserve(source.size());
    for (char c : source)
        if (c < '0' || c > '9') key += c;
    a.multigroup = std::move(key);
    return 1;
}

int Group::AddMessage(const MessageVars* m) {
    auto database = Database();
    if (!m || !database) return 0;
    return InsertMessage(*database, *m) == InsertResult::Done ? 1 : 0;
}

// A further part of a known file: the file grows and becomes complete with its last part; its
// parent, when it has one, grows with it. `known` tells whether the file was there.
bool Group::GrowKnownFile(SqlDatabase& database, const Attachment& a, const MessageVars& m, bool& known) {
    SqlStatement grow(database);
    grow.Prepare(
        "UPDATE attachments SET bytes=bytes+?,lines=lines+?,isnew=?,partcount=partcount+1,"
        "state=CASE WHEN partcount+1<parts THEN ? ELSE ? END WHERE Id=? AND state!=?");
    grow.BindAll(m.bytes, int64_t{m.lines}, int64_t{a.isnew}, int64_t{a.state}, int64_t{STATE_COMPLETE}, a.Id,
                 int64_t{STATE_MULTIGROUP});
    known = grow.StepChanges() > 0;
    if (grow.Failed()) return false;
    if (!known) return true;
    // A file that completes leaves or joins a list that hides incomplete files.
    if (!reserved && !ShowIncomplete) countStale = 1;

    SqlStatement parent(database);
    parent.Prepare(
        "UPDATE attachments SET bytes=bytes+?,lines=lines+?,partcount=partcount+1,isnew=?,date=? "
        "WHERE Id=? AND state=?");
    parent.BindAll(m.bytes, int64_t{m.lines}, int64_t{a.isnew}, a.date, a.multigroup, int64_t{STATE_MULTIGROUP});
    parent.StepChanges();
    return !parent.Failed();
}

bool Group::IdTaken(SqlDatabase& database, const std::string& id) {
    SqlStatement select(database);
    select.Prepare("SELECT 1 FROM attachments WHERE Id=?");
    select.Bind(1, id);
    return select.Step();
}

bool Group::DropArticle(SqlDatabase& database, const MessageVars& m) {
    Log("A file named like the key of a multi-file post is not listed: %s\n", m.attachment.c_str());
    SqlStatement remove(database);
    remove.Prepare("DELETE FROM messages WHERE MessageId=?");
    remove.Bind(1, m.MessageId);
    remove.StepChanges();
    return !remove.Failed();
}

// Decides where a new file of a newsgroup goes: under the parent of its post, under a new
// parent made with the one sister file stored so far, or on its own. Sets a's sortorder,
// ischild and visible. Returns false when a write failed.
bool Group::PlaceInFamily(SqlDatabase& database, Attachment& a, bool& joined) {
    joined = false;
    {
        SqlStatement grow(database);
        grow.Prepare(
            "UPDATE attachments SET bytes=bytes+?,lines=lines+?,parts=parts+1,isnew=1,date=? "
            "WHERE Id=? AND state=?");
        grow.BindAll(a.bytes, int64_t{a.lines}, a.date, a.multigroup, int64_t{STATE_MULTIGROUP});
        const bool hasParent = grow.StepChanges() > 0;
        if (grow.Failed()) return false;
        if (hasParent) {
            SqlStatement parent(database);
            parent.Prepare("SELECT expanded,sortorder FROM attachments WHERE Id=? AND state=?");
            parent.BindAll(a.multigroup, int64_t{STATE_MULTIGROUP});
            parent.Step();
            a.sortorder = parent.ColumnInt(1);
            a.ischild = 1;
            a.visible = UseMultiGroups ? parent.ColumnInt(0) : 1;
            joined = true;
            return true;
        }
    }

    {
        SqlStatement any(database);
        any.Prepare("SELECT 1 FROM attachments WHERE multigroup=? AND state!=? LIMIT 1");
        any.BindAll(a.multigroup, int64_t{STATE_MULTIGROUP});
        if (!any.Step()) {
            a.visible = 1;  // the first file of its post stands alone
            return !any.Failed();
        }
    }
    // No parent has the key, so a row holding it is an ordinary one: this post can have no parent
    // row, and its files stay listed on their own.
    if (IdTaken(database, a.multigroup)) {
        a.visible = 1;
        return true;
    }
    // Usually one sister file; more when the post's files stand alone after its parent went in a
    // purge, or after the row that held the key went. The new parent gathers them all.
    std::vector<Attachment> sisters;
    {
        SqlStatement select(database);
        select.Prepare(kSelectAttachments + "WHERE multigroup=? AND state!=? ORDER BY ROWID");
        select.BindAll(a.multigroup, int64_t{STATE_MULTIGROUP});
        while (select.Step()) sisters.push_back(ReadAttachment(select));
        if (select.Failed() || sisters.empty()) return false;
    }
    const Attachment& sister = sisters.front();

    Attachment parent;
    parent.Id = a.multigroup;
    parent.filename = a.filename;
    parent.email = a.email;
    parent.bytes = a.bytes;
    parent.lines = a.lines;
    for (const Attachment& s : sisters) {
        parent.bytes += s.bytes;
        parent.lines += s.lines;
    }
    parent.parts = static_cast<int32_t>(sisters.size()) + 1;
    parent.newsgroup = a.newsgroup;
    parent.state = STATE_MULTIGROUP;
    parent.isnew = 1;
    parent.dir = a.dir;
    parent.date = a.date;
    parent.multigroup = a.multigroup;
    parent.sortorder = sister.sortorder;
    parent.visible = 1;
    if (InsertAttachment(database, parent) != InsertResult::Done) return false;  // the key is free, see above

    SqlStatement hide(database);
    hide.Prepare("UPDATE attachments SET visible=0,ischild=1 WHERE multigroup=? AND state!=?");
    hide.BindAll(a.multigroup, int64_t{STATE_MULTIGROUP});
    hide.StepChanges();
    if (hide.Failed()) return false;

    int64_t listed = IsListed(parent);
    for (const Attachment& s : sisters) {
        Attachment hidden = s;
        hidden.visible = 0;
        hidden.ischild = 1;
        listed += int64_t{IsListed(hidden)} - int64_t{IsListed(s)};
    }
    visibleCount += listed;

    a.sortorder = sister.sortorder;
    a.ischild = 1;
    a.visible = UseMultiGroups ? 0 : 1;
    joined = true;
    return true;
}

// A newsgroup numbers a new file by the connection's last row id, which its scan leaves rising.
// The queue and the log keep their rows in the order they came: the connection's last row id
// also moves with other tables (the queue's partial-file records) and starts again from nothing
// at each start, so a new row goes after the largest place held.
bool Group::PlaceAfterLastRow(SqlDatabase& database, Attachment& a) {
    if (!reserved) {
        a.sortorder = static_cast<int32_t>(sqlite3_last_insert_rowid(database.handle) + 1);
        return true;
    }
    SqlStatement last(database);
    if (!last.Prepare("SELECT MAX(sortorder) FROM attachments")) return false;
    a.sortorder = static_cast<int32_t>(last.StepScalar() + 1);
    return !last.Failed();
}

int Group::AddAttachment(Attachment* a, const MessageVars* m) {
    auto database = Database();
    if (!a || !database) return 0;
    SqlTransaction transaction(*database);
    MakeMultigroupKey(*a);

    if (m) {
        switch (InsertMessage(*database, *m)) {
            case InsertResult::Duplicate:
                return 1;  // stored before (a rescan, another server): nothing counts twice
            case InsertResult::Failed:
                return 0;
            case InsertResult::Done:
                break;
        }
        bool known = false;
        if (!GrowKnownFile(*database, *a, *m, known)) return 0;
        if (known) return StoreParts(*database, *a) && transaction.Commit() ? 1 : 0;
        // Not known as a file, yet the Id is taken: a multigroup parent holds it. A scanned file
        // is named by its subject, so it meets its own post's parent only when its Id is its key;
        // that one is caught before the parent would grow by it.
        if (!reserved && a->Id == a->multigroup && IdTaken(*database, a->Id))
            return DropArticle(*database, *m) && transaction.Commit() ? 1 : 0;
        a->bytes = m->bytes;
        a->lines = m->lines;
        a->partcount = 1;
    }

    if (a->state < STATE_QUEUED) a->state = a->parts == 1 ? STATE_COMPLETE : STATE_INCOMPLETE;
    bool joined = false;
    if (reserved) {
        a->visible = 1;
    } else if (!PlaceInFamily(*database, *a, joined)) {
        return 0;
    }
    // A family's place may be 0 after a sort; only a record without any place gets a new one.
    if (a->sortorder == 0 && !joined) {
        if (!PlaceAfterLastRow(*database, *a)) return 0;
    }

    switch (InsertAttachment(*database, *a)) {
        case InsertResult::Failed:
            return 0;
        case InsertResult::Duplicate:
            // A scanned file that is not known finds its Id taken only by a multigroup parent,
            // which keeps its state.
            if (m && !reserved) return DropArticle(*database, *m) && transaction.Commit() ? 1 : 0;
            // The Id is stored already (a file queued again): it takes the new state and dir,
            // unless a download slot has it in hand in the queue.
            if (!(IsQueue() ? SetStateUnlessInHand(a) : SetState(a))) return 0;
            break;
        case InsertResult::Done:
            totalKB += a->bytes / 1024;
            if (IsListed(*a)) ++visibleCount;
            break;
    }
    return StoreParts(*database, *a) && transaction.Commit() ? 1 : 0;
}

int64_t Group::GetResumePoint(const std::string& host, int64_t port) {
    auto database = Database();
    if (!database) return 0;
    SqlStatement select(*database);
    if (!select.Prepare("SELECT ArticleId FROM resume_points WHERE host=? AND port=?")) return 0;
    select.BindAll(host, port);
    return select.StepScalar();
}

int Group::SetResumePoint(const std::string& host, int64_t port, int64_t article) {
    auto database = Database();
    if (!database) return 0;
    SqlStatement replace(*database);
    if (!replace.Prepare("INSERT OR REPLACE INTO resume_points (host,port,ArticleId) VALUES (?,?,?)")) return 0;
    replace.BindAll(host, port, article);
    return replace.StepChanges() > 0 ? 1 : 0;
}

int64_t Group::GetMaxArticleId() {
    auto database = Database();
    if (!database) return 0;
    SqlStatement select(*database);
    if (!select.Prepare("SELECT MAX(ArticleId) FROM messages")) return 0;
    maxArticleId = select.StepScalar();
    return maxArticleId;
}
