// Sorting a group's list by a column: every row gets a new sortorder.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "store/Group.h"
#include "store/Log.h"
#include "store/ProcessSettings.h"
#include "store/SqlTransaction.h"

namespace {
// The column name comes from the settings file as free text and becomes part of the SQL, so
// only the exact names of the table's columns pass.
constexpr std::string_view kSortableColumns[] = {
    "Id",  "filename", "email",   "bytes",    "lines",      "parts",     "newsgroup", "state",     "isnew",
    "dir", "date",     "ischild", "expanded", "multigroup", "sortorder", "visible",   "partcount",
};

bool IsAttachmentColumn(const std::string& column) {
    return std::find(std::begin(kSortableColumns), std::end(kSortableColumns), column) != std::end(kSortableColumns);
}

struct Renumbering {
    int64_t rowid;
    int64_t number;
};
}  // namespace

// The rows are read from the largest value of the column down. Ascending, the first row gets 1
// and the following ones 0, -1, -2, ...; descending, the first gets visibleCount and the
// following ones count up; the list orders by ascending sortorder either way. With multigroups
// in use a family takes the number of the first member met, so it stays together. All numbers
// are worked out before the first row changes, and only the rows whose number changes are
// written, in one transaction.
int Group::Sort(const std::string& column) {
    auto database = Database();
    if (!database) return 0;
    if (IsLog() || column.empty()) {
        SetSortColumn("");  // the log is never sorted
        return 1;
    }
    if (!IsAttachmentColumn(column)) {
        Log("Sort refused: \"%s\" is not a column of the list\n", column.c_str());
        return 0;
    }
    SetSortColumn(column);
    const bool ascending = sortDirection != 0;
    const bool families = !IsQueue() && UseMultiGroups;

    SqlTransaction transaction(*database);
    std::vector<Renumbering> changes;
    int64_t rows = 0;
    {
        SqlStatement select(*database);
        // The row id breaks ties, so rows of equal value keep one order from sort to sort. The
        // last column tells whether the row's key may be shared (another row has it, or it is
        // empty, where NULL counts too): only those rows need the map of family numbers, which
        // would otherwise hold a key for every row of the group.
        if (!select.Prepare("SELECT ROWID,multigroup,sortorder,multigroup IN (SELECT multigroup FROM attachments "
                            "GROUP BY multigroup HAVING COUNT(*)>1) OR IFNULL(multigroup,'')='' FROM attachments "
                            "ORDER BY " + column + " DESC,ROWID DESC"))
            return 0;
        int64_t next = ascending ? 1 : visibleCount.load();
        const int64_t step = ascending ? -1 : 1;
        std::unordered_map<std::string, int64_t> familyNumber;
        for (; select.Step(); ++rows) {
            int64_t number = next;
            if (families && select.ColumnInt64(3) != 0) {
                const auto [entry, first] = familyNumber.try_emplace(select.ColumnText(1), next);
                number = entry->second;
                if (first) next += step;
            } else {
                next += step;
            }
            if (number != select.ColumnInt64(2)) changes.push_back({select.ColumnInt64(0), number});
        }
    }
    // Written in row id order: the table's pages are then visited once each, in file order.
    std::sort(changes.begin(), changes.end(),
              [](const Renumbering& a, const Renumbering& b) { return a.rowid < b.rowid; });
    const bool rebuild = static_cast<int64_t>(changes.size()) * 3 > rows && DropOrderIndexes(*database);
    bool written = true;
    for (const auto& change : changes) {
        SqlStatement update(*database);
        update.Prepare("UPDATE attachments SET sortorder=? WHERE ROWID=?");
        update.Bind(1, change.number);
        update.Bind(2, change.rowid);
        update.StepChanges();
        if (update.Result() != SQLITE_DONE) {
            written = false;
            break;
        }
    }
    if (rebuild) written = CreateOrderIndexes(*database) && written;
    EmptyRowCache();
    return written && transaction.Commit() ? 1 : 0;
}
