/*
 * Walks a group's list in pages. FindStartKey runs one offset query to learn the list key of
 * startRow. Each Next then selects up to pageRows rows whose key tuple lies past the stored key,
 * in list order or in reverse, and hands each row to the visitor. nextRow numbers the rows as they
 * are visited, and key follows the last row seen. started makes the first comparison inclusive;
 * ended stops the walk for good.
 */
#include "store/ListPages.h"

#include <string>
#include <vector>

#include "store/Attachment.h"
#include "store/AttachmentColumns.h"
#include "store/BindParam.h"
#include "store/Group.h"
#include "store/SqlStatement.h"

namespace {
// The key columns follow the stored fields.
constexpr int kKeyColumn = kAttachmentColumnCount;

// The list's condition with one more term joined to it.
std::string ConditionWith(const std::string& listCondition, const std::string& term) {
    return (listCondition.empty() ? "WHERE " : listCondition + "AND ") + term + " ";
}

std::string Order(bool backward) {
    // Next compares the four columns in kListKeyColumns order, so this order must list those same
    // columns in that order for pages to join up.
    if (backward) return "ORDER BY sortorder DESC,ischild DESC,date DESC,ROWID DESC ";
    return std::string("ORDER BY ") + Group::kListKeyColumns + " ";
}
}  // namespace

ListPages::ListPages(Group& group, int64_t startRow, bool backward, int64_t pageRows)
    : group(group), nextRow(startRow), backward(backward), pageRows(pageRows > 0 ? pageRows : 1) {
    ended = startRow < 0;
}

bool ListPages::FindStartKey() {
    auto database = group.Database();
    if (!database) return false;
    std::vector<sqlite::BindParam> params;
    const std::string sql = std::string("SELECT ") + Group::kListKeyColumns + " FROM attachments " +
                            group.ListCondition(params) + Order(false) + "LIMIT ?,1";
    params.push_back(sqlite::BindParam::Int(nextRow));
    SqlStatement select(*database);
    if (!select.Prepare(sql)) return false;
    select.Bind(params);
    if (!select.Step()) return false;
    key = {select.ColumnInt64(0), select.ColumnInt64(1), select.ColumnInt64(2), select.ColumnInt64(3)};
    return true;
}

bool ListPages::Next(const Visit& visit) {
    if (ended) return false;
    if (!started && !FindStartKey()) {
        ended = true;
        return false;
    }
    auto database = group.Database();
    if (!database) {
        ended = true;
        return false;
    }
    // The first page begins with the start row itself, every later one after the last row read.
    const char* comparison = backward ? (started ? "<" : "<=") : (started ? ">" : ">=");
    started = true;
    std::vector<sqlite::BindParam> params;
    const std::string condition = group.ListCondition(params);
    const std::string sql = std::string("SELECT ") + kAttachmentColumns + "," + Group::kListKeyColumns +
                            " FROM attachments " +
                            ConditionWith(condition, std::string("(") + Group::kListKeyColumns + ")" + comparison +
                                                         "(?,?,?,?)") +
                            Order(backward) + "LIMIT ?";
    // Bound after the condition's parameters, in placeholder order: the four key parts, then the
    // LIMIT.
    for (const int64_t value : {key.sortorder, key.ischild, key.date, key.rowid, pageRows})
        params.push_back(sqlite::BindParam::Int(value));
    SqlStatement page(*database);
    if (!page.Prepare(sql)) {
        ended = true;
        return false;
    }
    page.Bind(params);
    int64_t read = 0;
    while (page.Step()) {
        ++read;
        key = {page.ColumnInt64(kKeyColumn), page.ColumnInt64(kKeyColumn + 1), page.ColumnInt64(kKeyColumn + 2),
               page.ColumnInt64(kKeyColumn + 3)};
        const int64_t row = nextRow;
        // A backward walk from row 10 visits rows 10, 9, 8 and so on.
        nextRow += backward ? -1 : 1;
        if (!visit(row, page)) {
            ended = true;
            return false;
        }
    }
    // A short page means the list is exhausted. A full page ending exactly at the last row costs
    // one more Next, which reads nothing and returns false.
    ended = read < pageRows;
    return !ended;
}
