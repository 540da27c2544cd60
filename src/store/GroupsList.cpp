// Reading the group list: the paged query under the filter, the count, the row cache, the
// subscribed rows, and the renumbering by a column.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "store/Groups.h"
#include "store/Log.h"
#include "store/SqlStatement.h"

namespace {
constexpr const char* kRowColumns = "name,first,last,amount,state,downloaddir,lastscanned";

bool IsSortColumn(const std::string& column) {
    return std::find_if(std::begin(Groups::kSortColumns), std::end(Groups::kSortColumns),
                        [&](const char* known) { return column == known; }) != std::end(Groups::kSortColumns);
}
}  // namespace

Groups::Row Groups::ReadRow(const SqlStatement& statement) {
    Row row;
    row.name = statement.ColumnText(0);
    row.first = statement.ColumnInt64(1);
    row.last = statement.ColumnInt64(2);
    row.amount = statement.ColumnInt64(3);
    row.state = statement.ColumnInt(4);
    row.downloaddir = statement.ColumnText(5);
    row.lastscanned = statement.ColumnInt64(6);
    return row;
}

void Groups::FillGroup(const Row& row, Group* out) {
    out->SetName(row.name);
    out->first = row.first;
    out->last = row.last;
    out->amount = row.amount;
    out->state = row.state;
    out->SetDownloadDir(row.downloaddir);
    out->lastscanned = row.lastscanned;
}

bool Groups::PassesFilter(const std::string& name) const {
    return filter.empty() || sqlite3_strlike(likePattern.c_str(), name.c_str(), 0) == 0;
}

// Four texts, one per combination of filter and form. The row id makes the order total (rows
// may share a sortorder) and costs nothing: the sortorder index holds it.
bool Groups::PrepareList(SqlStatement& statement, int64_t offset, int64_t limit) const {
    const bool counting = offset < 0;
    std::string sql = counting ? "SELECT COUNT(*) FROM groups " : std::string("SELECT ") + kRowColumns + " FROM groups ";
    if (!filter.empty()) sql += "WHERE name LIKE ? ";
    if (!counting) sql += "ORDER BY sortorder,ROWID LIMIT ?,?";
    if (!statement.Prepare(sql)) return false;
    int index = 0;
    if (!filter.empty()) statement.Bind(++index, likePattern);
    if (!counting) {
        statement.Bind(++index, offset);
        statement.Bind(++index, limit);
    }
    return true;
}

int Groups::GetAt(int64_t row, Group* out) {
    if (!out || row < 0) return 0;
    std::lock_guard guard(lock);
    if (!db) return 0;
    if (const auto cached = rowCache.find(row); cached != rowCache.end()) {
        FillGroup(cached->second, out);
        return 1;
    }
    SqlStatement query(*db);
    if (!PrepareList(query, row, 1) || !query.Step()) return 0;
    FillGroup(ReadRow(query), out);
    return 1;
}

int Groups::Prefetch(int64_t first, int64_t count) {
    std::lock_guard guard(lock);
    if (!db) return 0;
    if (first < 0 || count <= 0) return 1;
    std::unordered_map<int64_t, Row> window;
    SqlStatement query(*db);
    if (!PrepareList(query, first, count)) return 1;
    for (int64_t row = first; query.Step(); ++row) window.emplace(row, ReadRow(query));
    rowCache.swap(window);
    return 1;
}

void Groups::Forget(int64_t row) {
    std::lock_guard guard(lock);
    rowCache.erase(row);
}

int Groups::GetActiveGroups(std::vector<Group>& out) {
    out.clear();
    std::lock_guard guard(lock);
    if (!db) return 0;
    SqlStatement select(*db);
    if (!select.Prepare(std::string("SELECT ") + kRowColumns + " FROM groups WHERE state=1 ORDER BY sortorder,ROWID"))
        return 0;
    while (select.Step()) FillGroup(ReadRow(select), &out.emplace_back());
    return 1;
}

int Groups::GetByName(const std::string& name, Group* out) {
    if (!out) return 0;
    std::lock_guard guard(lock);
    if (!db) return 0;
    SqlStatement select(*db);
    if (!select.Prepare(std::string("SELECT ") + kRowColumns + " FROM groups WHERE name=?")) return 0;
    select.Bind(1, name);
    if (!select.Step()) return 0;
    FillGroup(ReadRow(select), out);
    return 1;
}

void Groups::SetFilter(const std::string& text) {
    std::lock_guard guard(lock);
    if (text == filter) return;
    filter = text;
    if (!filter.empty()) likePattern = "%" + filter + "%";
    rowCache.clear();
    countStale = 1;
}

std::string Groups::Filter() const {
    std::lock_guard guard(lock);
    return filter;
}

int64_t Groups::CountLocked() {
    if (!db) return 0;
    SqlStatement query(*db);
    const int64_t counted = PrepareList(query, -1, 0) ? query.StepScalar() : 0;
    rowCount = counted;
    countStale = 0;
    rowCache.clear();
    return counted;
}

int64_t Groups::Count() {
    std::lock_guard guard(lock);
    return CountLocked();
}

int64_t Groups::RowCount() {
    std::lock_guard guard(lock);
    if (countStale) CountLocked();
    return rowCount;
}

// Direction 1 numbers the rows, read subscribed first and the column descending, 0, -1, -2, ...;
// direction 0 numbers them rowCount + 1, rowCount + 2, ... The list shows ascending sortorder, so
// direction 1 shows the reverse of the read order and direction 0 the read order itself. One
// UPDATE renumbers every row: no row-by-row round trips under the database lock.
int Groups::Sort(const std::string& column) {
    if (column.empty()) return 0;
    if (!IsSortColumn(column)) {
        Log("Sort refused: \"%s\" is not a column of the group list\n", column.c_str());
        return 0;
    }
    std::lock_guard guard(lock);
    if (!db) return 0;
    sortColumn = column;
    const bool ascending = sortDirection != 0;
    // Renumbering every row moves every entry of the sortorder index: building the index anew
    // afterwards costs less.
    db->Execute("DROP INDEX IF EXISTS groups_index");
    bool renumbered = false;
    {
        SqlStatement update(*db);
        // The column is one of kSortColumns: no outside text reaches the statement.
        if (update.Prepare("UPDATE groups SET sortorder=ordered.number FROM (SELECT ROWID AS id,?+?*ROW_NUMBER() "
                           "OVER (ORDER BY state DESC," + column + " DESC,name DESC) AS number FROM groups) AS ordered "
                           "WHERE groups.ROWID=ordered.id")) {
            update.BindAll(ascending ? int64_t{1} : rowCount.load(), ascending ? int64_t{-1} : int64_t{1});
            update.StepChanges();
            renumbered = update.Result() == SQLITE_DONE;
        }
    }
    db->Execute(kCreateIndex);
    rowCache.clear();
    return renumbered ? 1 : 0;
}

std::string Groups::SortColumn() const {
    std::lock_guard guard(lock);
    return sortColumn;
}
