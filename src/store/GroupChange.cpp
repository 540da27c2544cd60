// Changing rows of a group: state and directory, deleting, the retention purge, moving and
// exchanging rows, expanding and collapsing multigroup parents. Sorting is in GroupSort.cpp.
#include <algorithm>
#include <iterator>
#include <optional>

#include "store/AttachmentColumns.h"
#include "store/FreeMemory.h"
#include "store/Group.h"
#include "store/ProcessSettings.h"
#include "store/ScopedPragma.h"
#include "store/SqlTransaction.h"

namespace {
// Runs one write with the values bound in order; false when it failed (reported).
template <typename... Values>
bool Run(SqlDatabase& database, const std::string& sql, const Values&... values) {
    SqlStatement statement(database);
    if (!statement.Prepare(sql)) return false;
    statement.BindAll(values...);
    statement.StepChanges();
    return !statement.Failed();
}

// Deletes the articles of every file dated before limit, file by file in date order. One
// statement for them all would first gather every article row id in a temporary index (a
// million for a large purge) and then seek each one again.
bool DeleteArticlesOfFilesBefore(SqlDatabase& database, int64_t limit) {
    SqlStatement files(database);
    if (!files.Prepare("SELECT Id FROM attachments WHERE date<?")) return false;
    files.Bind(1, limit);
    bool written = true;
    while (files.Step())
        written = Run(database, "DELETE FROM messages WHERE attachment=?", files.ColumnText(0)) && written;
    return written && !files.Failed();
}

// A purge deletes keys spread over every B-tree of the file, so with the group's usual cache a
// page is read and written back many times over. For the purge's length the cache may hold the
// whole file, as far as a quarter of the free memory allows. The pages wanted, or 0 when the
// usual cache is as large.
int64_t WholeFileCachePages(SqlDatabase& database) {
    const auto usual = ScopedPragma::Read(database, "cache_size");
    const auto pageSize = ScopedPragma::Read(database, "page_size");
    const auto pageCount = ScopedPragma::Read(database, "page_count");
    if (!usual || !pageSize || !pageCount || *usual <= 0 || *pageSize <= 0) return 0;
    const int64_t wanted = std::min(*pageCount, FreeMemoryBytes() / 4 / *pageSize);
    return wanted > *usual ? wanted : 0;
}
}  // namespace

void Group::BindNotInHand(SqlStatement& statement, int first) {
    static_assert(std::size(kInHandStates) == 3, "kNotInHand has a parameter for each state");
    for (const int32_t state : kInHandStates) statement.Bind(first++, int64_t{state});
}

int Group::SetState(const Attachment* a) { return UpdateState(a, false); }

int Group::SetStateUnlessInHand(const Attachment* a) { return UpdateState(a, true); }

int Group::UpdateState(const Attachment* a, bool unlessInHand) {
    auto database = Database();
    if (!a || !database) return 0;
    const std::string sql = "UPDATE attachments SET state=?,dir=? WHERE Id=?";
    SqlStatement update(*database);
    if (!update.Prepare(unlessInHand ? sql + " AND " + kNotInHand : sql)) return 0;
    update.BindAll(int64_t{a->state}, a->dir, a->Id);
    if (unlessInHand) BindNotInHand(update, 4);
    update.StepChanges();
    // A list that hides incomplete files may gain or lose the row.
    if (!reserved && !ShowIncomplete) countStale = 1;
    EmptyRowCache();  // while the update still holds the database lock
    return update.Failed() ? 0 : 1;
}

int Group::Delete(std::vector<Attachment>* list) {
    auto database = Database();
    if (!list || !database) return 0;
    SqlTransaction transaction(*database);
    for (size_t i = list->size(); i-- > 0;) {
        if ((*list)[i].state != STATE_MULTIGROUP) continue;
        const Attachment parent = (*list)[i];  // a copy: the children are appended to the list
        SetExpanded(&parent, 0, list);
    }
    if (list->size() >= kBulkDelete) {
        const bool written = MarkDoomed(*database, *list) && DeleteDoomed(*database);
        RecountAfterBulkDelete();
        return written && transaction.Commit() ? 1 : 0;
    }
    bool written = true;
    for (const Attachment& a : *list) {
        SqlStatement parts(*database);
        parts.Prepare("DELETE FROM messages WHERE attachment=?");
        parts.Bind(1, a.Id);
        parts.StepChanges();
        SqlStatement row(*database);
        row.Prepare("DELETE FROM attachments WHERE Id=?");
        row.Bind(1, a.Id);
        // A record listed twice (a child selected with its parent) is taken off the counts once.
        const bool removed = row.StepChanges() > 0;
        written = written && !parts.Failed() && !row.Failed();
        if (!removed) continue;
        if (a.state != STATE_MULTIGROUP) totalKB -= a.bytes / 1024;
        if (IsListed(a)) --visibleCount;
    }
    ClearRowCache();
    return written && transaction.Commit() ? 1 : 0;
}

// Row by row, deleting a hundred thousand rows costs a statement pair each and a walk of every
// index per row. In bulk their Ids go into a temporary table and two statements delete by it;
// rows that are every row of the group empty both tables whole, which SQLite does without
// visiting a row. The distribution's SQLite overwrites deleted content (secure_delete), which
// would write every page of both tables once more; the headers of a newsgroup hold no secret,
// so that is left out for the deletion's length.
bool Group::ClearDoomed(SqlDatabase& database) {
    return Run(database, "CREATE TEMP TABLE IF NOT EXISTS doomed (Id VARCHAR PRIMARY KEY)") &&
           Run(database, "DELETE FROM temp.doomed");
}

bool Group::MarkDoomed(SqlDatabase& database, const std::vector<Attachment>& list) {
    bool written = ClearDoomed(database);
    for (const Attachment& a : list)
        written = written && Run(database, "INSERT OR IGNORE INTO temp.doomed (Id) VALUES (?)", a.Id);
    return written;
}

bool Group::DeleteDoomed(SqlDatabase& database) {
    ScopedPragma overwriteNothing(database, "secure_delete", 0);
    SqlStatement doomed(database), all(database);
    const bool counted = doomed.Prepare("SELECT COUNT(*) FROM attachments WHERE Id IN (SELECT Id FROM temp.doomed)") &&
                         all.Prepare("SELECT COUNT(*) FROM attachments");
    const bool everyRow = counted && doomed.StepScalar() == all.StepScalar();
    const bool written =
        everyRow ? Run(database, "DELETE FROM messages") && Run(database, "DELETE FROM attachments")
                 : Run(database, "DELETE FROM messages WHERE attachment IN (SELECT Id FROM temp.doomed)") &&
                       Run(database, "DELETE FROM attachments WHERE Id IN (SELECT Id FROM temp.doomed)");
    return ClearDoomed(database) && written;
}

void Group::RecountAfterBulkDelete() {
    ClearRowCache();
    Count();
    if (IsQueue()) totalKB = GetTotalKB();
}

// The runs' rows are chosen by the list's own query, in SQL; a parent among them brings its
// files, as Delete's SetExpanded does.
int Group::DeleteListed(const std::vector<ListRun>& runs) {
    auto database = Database();
    if (!database) return 0;
    SqlTransaction transaction(*database);
    bool written = ClearDoomed(*database);
    std::vector<sqlite::BindParam> params;
    const std::string select = "INSERT OR IGNORE INTO temp.doomed (Id) SELECT Id FROM attachments " +
                               ListCondition(params) + kListOrder + " LIMIT ?,?";
    for (const ListRun& run : runs) {
        SqlStatement mark(*database);
        if (!mark.Prepare(select)) return 0;
        std::vector<sqlite::BindParam> bound = params;
        bound.push_back(sqlite::BindParam::Int(run.first));
        bound.push_back(sqlite::BindParam::Int(run.count));
        mark.Bind(bound);
        mark.StepChanges();
        written = written && !mark.Failed();
    }
    const int64_t parent = STATE_MULTIGROUP;
    written = written &&
              Run(*database,
                  "INSERT OR IGNORE INTO temp.doomed (Id) SELECT Id FROM attachments WHERE multigroup IN "
                  "(SELECT p.Id FROM attachments AS p JOIN temp.doomed AS d ON d.Id=p.Id WHERE p.state=?)",
                  parent) &&
              DeleteDoomed(*database);
    RecountAfterBulkDelete();
    return written && transaction.Commit() ? 1 : 0;
}

// The Ids go into the doomed table, and the rows are deleted by it once: reading each row
// first, or deleting batch by batch, would walk and count the whole table many times over.
int Group::DeleteByIds(const std::vector<std::string>& ids) {
    auto database = Database();
    if (!database) return 0;
    SqlTransaction transaction(*database);
    bool written = ClearDoomed(*database);
    for (const std::string& id : ids) {
        if (!written) break;
        written = Run(*database, "INSERT OR IGNORE INTO temp.doomed (Id) VALUES (?)", id);
    }
    const int64_t parent = STATE_MULTIGROUP;
    written = written && Run(*database,
                             "INSERT OR IGNORE INTO temp.doomed (Id) SELECT Id FROM attachments WHERE multigroup IN "
                             "(SELECT p.Id FROM attachments AS p JOIN temp.doomed AS d ON d.Id=p.Id WHERE p.state=?)",
                             parent);
    if (written && IsQueue()) {
        SqlStatement keep(*database);
        written = keep.Prepare(std::string("DELETE FROM temp.doomed WHERE Id IN (SELECT Id FROM attachments WHERE NOT (") +
                               kNotInHand + "))");
        BindNotInHand(keep, 1);
        keep.StepChanges();
        written = written && !keep.Failed();
    }
    written = written && DeleteDoomed(*database);
    RecountAfterBulkDelete();
    return written && transaction.Commit() ? 1 : 0;
}

// Besides the rows themselves, a purge must leave no family broken for good: a child whose
// parent goes would stay hidden under a parent that no longer exists, so it becomes a row of
// its own; a parent whose files all go would be listed with nothing under it, so it goes too.
int Group::DeleteOlderThan(int64_t limit) {
    auto database = Database();
    if (!database) return 0;
    SqlTransaction transaction(*database);
    std::optional<ScopedPragma> wholeFileCache;
    if (const int64_t pages = WholeFileCachePages(*database)) wholeFileCache.emplace(*database, "cache_size", pages);
    const int64_t parent = STATE_MULTIGROUP;
    const bool written =
        Run(*database,
            "UPDATE attachments SET ischild=0,visible=1 WHERE date>=?1 AND ischild=1 AND multigroup IN "
            "(SELECT Id FROM attachments WHERE state=?2 AND date<?1)",
            limit, parent) &&
        Run(*database,
            "DELETE FROM attachments WHERE state=?2 AND date>=?1 AND Id IN "
            "(SELECT multigroup FROM attachments WHERE ischild=1 AND date<?1) AND NOT EXISTS "
            "(SELECT 1 FROM attachments AS file WHERE file.multigroup=attachments.Id AND file.state!=?2 "
            "AND file.date>=?1)",
            limit, parent) &&
        DeleteArticlesOfFilesBefore(*database, limit) &&
        Run(*database, "DELETE FROM attachments WHERE date<?1", limit);
    ClearRowCache();
    return written && transaction.Commit() ? 1 : 0;
}

int Group::MoveToTop(const Attachment* a) {
    auto database = Database();
    if (!a || !database) return 0;
    const bool written =
        Run(*database, "UPDATE attachments SET sortorder=(SELECT MIN(sortorder)-1 FROM attachments) WHERE Id=?", a->Id);
    SetSortColumn("");
    return written ? 1 : 0;
}

int Group::SwapOrder(int64_t r1, int64_t r2) {
    auto database = Database();
    if (!database) return 0;
    // Both rows are read from the table, not the cache, and under the one lock hold that also
    // writes them, so a row the download loop takes meanwhile cannot shift the indices.
    SqlTransaction transaction(*database);
    Attachment row1, row2;
    if (!GetAt(r1, &row1, CacheUse::Bypass) || !GetAt(r2, &row2, CacheUse::Bypass)) return 1;
    const std::string update = "UPDATE attachments SET sortorder=? WHERE Id=?";
    const bool written = Run(*database, update, int64_t{row2.sortorder}, row1.Id) &&
                         Run(*database, update, int64_t{row1.sortorder}, row2.Id);
    EmptyRowCache();
    return written && transaction.Commit() ? 1 : 0;
}

std::vector<Attachment> Group::ReadFamily(SqlDatabase& database, const std::string& key) {
    std::vector<Attachment> rows;
    SqlStatement select(database);
    if (!select.Prepare(std::string("SELECT ") + kAttachmentColumns + " FROM attachments WHERE multigroup=?"))
        return rows;
    select.Bind(1, key);
    while (select.Step()) rows.push_back(ReadAttachment(select));
    return rows;
}

bool Group::HoldsParent(const std::vector<Attachment>& family, const std::string& key) {
    return std::any_of(family.begin(), family.end(),
                       [&](const Attachment& r) { return r.state == STATE_MULTIGROUP && r.Id == key; });
}

int Group::SetExpanded(const Attachment* p, int32_t expand, std::vector<Attachment>* children) {
    auto database = Database();
    if (!p || !database) return 0;
    SqlTransaction transaction(*database);
    // The family is read whole before any row changes.
    const std::vector<Attachment> family = ReadFamily(*database, p->Id);
    if (!HoldsParent(family, p->Id)) return 1;
    const std::string update = "UPDATE attachments SET expanded=?,visible=? WHERE Id=?";
    bool written = true;
    for (const Attachment& r : family) {
        if (r.state == STATE_MULTIGROUP) {
            written = Run(*database, update, int64_t{expand}, int64_t{r.visible}, r.Id) && written;
            continue;
        }
        if (children) children->push_back(r);
        if (r.visible != expand)
            written = Run(*database, update, int64_t{r.expanded}, int64_t{expand}, r.Id) && written;
    }
    countStale = 1;
    return written && transaction.Commit() ? 1 : 0;
}

// Every parent at once, in two statements: the same rows change as with SetExpanded on each
// parent, without a query per family.
int Group::SetAllExpanded(int32_t expand) {
    auto database = Database();
    if (!database) return 0;
    SqlTransaction transaction(*database);
    const int64_t parent = STATE_MULTIGROUP;
    const bool written =
        Run(*database, "UPDATE attachments SET expanded=?1 WHERE state=?2 AND expanded!=?1", int64_t{expand}, parent) &&
        Run(*database,
            "UPDATE attachments SET visible=?1 WHERE state!=?2 AND visible!=?1 AND multigroup IN "
            "(SELECT Id FROM attachments WHERE state=?2)",
            int64_t{expand}, parent);
    countStale = 1;
    return written && transaction.Commit() ? 1 : 0;
}
