// Reading a group as a list: the paged list query, the count, the row cache, single rows by
// key and an attachment's articles.
#include <sqlite3.h>

#include <algorithm>

#include "store/AttachmentColumns.h"
#include "store/BindParam.h"
#include "store/Group.h"
#include "store/ProcessSettings.h"

namespace {
// A page that starts further into the list than this many times its length is deep.
constexpr int64_t kDeepPage = 4;

// Fills the stored fields of *out; its parts, status text and body lines stay as they are.
void FillStoredFields(const Attachment& row, Attachment* out) {
    std::vector<MessageVars> parts = std::move(out->partsArray);
    *out = row;  // the copy assignment leaves statusText and bodyLines alone
    out->partsArray = std::move(parts);
}
}  // namespace

const std::string Group::kListOrder = std::string("ORDER BY ") + Group::kListKeyColumns;

// The WHERE clause of ListCondition and IsListed must agree: visibleCount is kept in step with IsListed
// between two counts.
std::string Group::ListCondition(std::vector<sqlite::BindParam>& params) const {
    if (reserved) return {};
    std::string where;
    if (UseMultiGroups) {
        where = "WHERE visible=1 ";
    } else {
        where = "WHERE state!=? ";
        params.push_back(sqlite::BindParam::Int(STATE_MULTIGROUP));
    }
    if (std::string pattern = ActiveLikePattern(); !pattern.empty()) {
        where += "AND filename LIKE ? ";
        params.push_back(sqlite::BindParam::Str(std::move(pattern)));
    }
    if (!ShowIncomplete) {
        where += "AND state!=? ";
        params.push_back(sqlite::BindParam::Int(STATE_INCOMPLETE));
    }
    return where;
}

std::unique_ptr<Group::ListQuery> Group::Query(int64_t start, int64_t count) {
    auto database = Database();
    if (!database) return nullptr;
    std::vector<sqlite::BindParam> params;
    const std::string where = ListCondition(params);
    std::string sql;
    if (start == kCountForm) {
        sql = "SELECT COUNT(*) FROM attachments " + where;
    } else if (start > kDeepPage * count) {
        // A short page deep in a long list is found by row id first, which the list index
        // answers without reading a row, so it costs a walk of the index and not of the table.
        // The row id makes the order total: rows sharing a sortorder keep their places from
        // one page to the next.
        sql = kSelectAttachments + "WHERE ROWID IN (SELECT ROWID FROM attachments " + where + kListOrder +
              " LIMIT ?,?) " + kListOrder;
    } else {
        // A long run of rows (Select All) is read in list order straight from the table: the
        // row-id form would sort all of them once more.
        sql = kSelectAttachments + where + kListOrder + " LIMIT ?,?";
    }
    if (start != kCountForm) {
        params.push_back(sqlite::BindParam::Int(start));
        params.push_back(sqlite::BindParam::Int(count));
    }
    auto query = std::make_unique<ListQuery>(std::move(database));
    if (query->statement.Prepare(sql)) query->statement.Bind(params);
    return query;
}

std::string Group::ActiveLikePattern() const {
    std::lock_guard guard(textLock);
    return filter.empty() ? std::string() : likePattern;
}

bool Group::IsListed(const Attachment& a) const {
    if (reserved) return true;
    if (UseMultiGroups ? a.visible == 0 : a.state == STATE_MULTIGROUP) return false;
    if (!ShowIncomplete && a.state == STATE_INCOMPLETE) return false;
    std::lock_guard guard(textLock);
    return filter.empty() || sqlite3_strlike(likePattern.c_str(), a.filename.c_str(), 0) == 0;
}

int64_t Group::Count() {
    auto query = Query(kCountForm, 1);
    if (!query) return 0;
    // Cleared under the database lock before counting: a change that marks the count stale
    // after this point marks it again.
    countStale = 0;
    const bool counted = query->statement.Step();
    if (!counted) countStale = 1;
    visibleCount = query->statement.ColumnInt64(0);
    return visibleCount;
}

int Group::GetAt(int64_t row, Attachment* out, CacheUse cacheUse) {
    if (!out || !IsOpen() || row < 0) return 0;
    if (cacheUse == CacheUse::Allow) {
        std::lock_guard guard(cacheLock);
        if (auto found = rowCache.find(row); found != rowCache.end()) {
            FillStoredFields(found->second, out);
            return 1;
        }
    }
    auto query = Query(row, 1);
    if (!query || !query->statement.Step()) return 0;
    FillStoredFields(ReadAttachment(query->statement), out);
    return 1;
}

int Group::Prefetch(int64_t start, int64_t count) {
    if (start < 0 || count < 0) return IsOpen() ? 1 : 0;
    auto query = Query(start, count);
    if (!query) return 0;
    std::unordered_map<int64_t, Attachment> window;
    window.reserve(static_cast<size_t>(std::min<int64_t>(count, 4096)));
    for (int64_t index = start; query->statement.Step(); ++index)
        window.emplace(index, ReadAttachment(query->statement));
    // Swapped in while the query still holds the database lock, so no change that empties the
    // cache can fall between the read and the swap.
    std::lock_guard guard(cacheLock);
    rowCache.swap(window);
    return 1;
}

int Group::GetById(const std::string& id, Attachment* out) {
    auto database = Database();
    if (!out || !database) return 0;
    SqlStatement select(*database);
    if (!select.Prepare(kSelectAttachments + "WHERE Id=?")) return 0;
    select.Bind(1, id);
    if (!select.Step()) return 0;
    FillStoredFields(ReadAttachment(select), out);
    return 1;
}

// The row's list key first, under the list's condition (so a row the list does not show has
// none), then the listed rows before that key, both under one hold of the database lock.
int64_t Group::ListRowOf(const std::string& id) {
    auto database = Database();
    if (!database) return -1;
    std::vector<sqlite::BindParam> params;
    const std::string where = ListCondition(params);
    const std::string listedAnd = where.empty() ? "WHERE " : where + "AND ";
    SqlStatement key(*database);
    if (!key.Prepare(std::string("SELECT ") + kListKeyColumns + " FROM attachments " + listedAnd + "Id=?")) return -1;
    std::vector<sqlite::BindParam> keyParams = params;
    keyParams.push_back(sqlite::BindParam::Str(id));
    key.Bind(keyParams);
    if (!key.Step()) return -1;
    SqlStatement before(*database);
    if (!before.Prepare("SELECT COUNT(*) FROM attachments " + listedAnd + "(" + kListKeyColumns + ")<(?,?,?,?)"))
        return -1;
    for (int column = 0; column < 4; ++column) params.push_back(sqlite::BindParam::Int(key.ColumnInt64(column)));
    before.Bind(params);
    return before.Step() ? before.ColumnInt64(0) : -1;
}

int Group::LoadParts(Attachment* a) {
    auto database = Database();
    if (!a || !database) return 0;
    // Emptied first: a second load must not double the parts of the file being written.
    a->partsArray.clear();
    SqlStatement select(*database);
    if (!select.Prepare(std::string("SELECT ") + kMessageColumns +
                        " FROM messages WHERE attachment=? ORDER BY partnum,ROWID"))
        return 0;
    select.Bind(1, a->Id);
    while (select.Step()) a->partsArray.push_back(ReadMessage(select));
    return 1;
}

int Group::GetFirstWaiting(Attachment* out) {
    auto database = Database();
    if (!out || !database) return 0;
    SqlStatement select(*database);
    if (!select.Prepare(kSelectAttachments + "WHERE " + kNotInHand + " " + kListOrder + " LIMIT 1")) return 0;
    BindNotInHand(select, 1);
    if (!select.Step()) return 0;
    FillStoredFields(ReadAttachment(select), out);
    return 1;
}

std::vector<Attachment> Group::GetByState(int32_t state) {
    std::vector<Attachment> rows;
    auto database = Database();
    if (!database) return rows;
    SqlStatement select(*database);
    if (!select.Prepare(kSelectAttachments + "WHERE state=? " + kListOrder)) return rows;
    select.Bind(1, int64_t{state});
    while (select.Step()) rows.push_back(ReadAttachment(select));
    return rows;
}

std::vector<Attachment> Group::GetWaiting() {
    std::vector<Attachment> rows;
    auto database = Database();
    if (!database) return rows;
    SqlStatement select(*database);
    if (!select.Prepare(kSelectAttachments + "WHERE " + kNotInHand + " " + kListOrder)) return rows;
    BindNotInHand(select, 1);
    while (select.Step()) rows.push_back(ReadAttachment(select));
    return rows;
}

std::vector<Attachment> Group::GetChildren(const Attachment* p) {
    auto database = Database();
    if (!p || !database) return {};
    std::vector<Attachment> family = ReadFamily(*database, p->Id);
    if (!HoldsParent(family, p->Id)) return {};
    std::erase_if(family, [](const Attachment& r) { return r.state == STATE_MULTIGROUP; });
    return family;
}
