/*
 * Serves the article list's rows from the shown group's row cache and keeps the last row read as a
 * memo, so a paint's calls for cells and look read each row only once. Refresh drops the cache and
 * marks the count stale, and CacheHint fills the cache a page at a time. Both skip database work
 * while BackgroundWork marks the group busy. Sorting maps list columns to attachment column names
 * through one fixed array, and the sort direction is kept on the group.
 */
#include "window/ArticleListModel.h"

#include "app/BackgroundWork.h"
#include "store/Group.h"
#include "store/ProcessSettings.h"
#include "window/ListTexts.h"

namespace {
constexpr const char* kSortColumns[kArticleColumns] = {"filename", "email", "bytes", "lines", "parts", "date"};
}  // namespace

ArticleListModel::ArticleListModel(const BackgroundWork& background) : work(background) {}

void ArticleListModel::Show(std::shared_ptr<Group> group) {
    shown = std::move(group);
    // memoRow names a row of the previous group, so it is dropped; every method here that changes
    // the rows or the cache resets it in the same way.
    memoRow = -1;
}

ArticleListModel::Kind ArticleListModel::Shows() const {
    if (!shown) return Kind::Nothing;
    if (!shown->reserved) return Kind::Newsgroup;
    // A reserved group named "queue" is shown as the queue, and any other reserved group is taken
    // as the log.
    return shown->Name() == "queue" ? Kind::Queue : Kind::Log;
}

bool ArticleListModel::Busy() const { return shown && work.Busy(shown.get()); }

int64_t ArticleListModel::Refresh() {
    memoRow = -1;
    if (!shown || Busy()) return RowCount();
    if (ShowsNewsgroup()) {
        if (shown->Filter() != listFilter) shown->SetFilter(listFilter);
        std::lock_guard guard(shown->cacheLock);
        shown->rowCache.clear();
        // Only the count is marked stale here; RowCount takes it again afterwards, unless work has
        // become busy by then.
        shown->countStale = 1;
    }
    return RowCount();
}

int64_t ArticleListModel::RowCount() {
    if (!shown || !shown->IsOpen()) return 0;
    // While work is busy, a stale count is kept and the last visibleCount is returned.
    if (shown->countStale && !Busy()) shown->Count();
    return shown->visibleCount;
}

void ArticleListModel::CacheHint(int64_t first, int64_t last) {
    if (!shown || Busy() || last < first) return;
    // Example: a hint for rows 10 to 49 sets pageRows to 40, which is also the page size ReadRow
    // fetches on a cache miss.
    pageRows = last - first + 1;
    shown->Prefetch(first, pageRows);
    memoRow = -1;
}

bool ArticleListModel::CachedRow(int64_t row, Attachment& out) const {
    std::lock_guard guard(shown->cacheLock);
    const auto found = shown->rowCache.find(row);
    if (found == shown->rowCache.end()) return false;
    out = found->second;
    return true;
}

bool ArticleListModel::ReadRow(int64_t row, Attachment& out) {
    if (!shown || row < 0) return false;
    if (row != memoRow) {
        // memoRow is cleared first, so a failed read leaves no memo claiming this row.
        memoRow = -1;
        bool read = CachedRow(row, memo);
        // A row outside the cache (the cache was dropped since the last hint) brings a page
        // with it, so a paint costs one query and not one per row.
        if (!read && !Busy()) {
            shown->Prefetch(row, pageRows);
            read = CachedRow(row, memo);
        }
        if (!read) return false;
        memoRow = row;
    }
    out = memo;
    return true;
}

std::string ArticleListModel::CellText(int64_t row, int column) {
    if (!shown || row < 0) return {};
    if (row != memoRow) {
        Attachment read;
        if (!ReadRow(row, read)) return {};
    }
    return ArticleCellText(memo, column);
}

ArticleListModel::RowLook ArticleListModel::Look(int64_t row) {
    RowLook look;
    Attachment a;
    if (!ReadRow(row, a)) return look;
    if (a.state >= STATE_COMPLETE && a.state <= STATE_SCANTASK) look.icon = a.state - 1;
    look.parent = a.state == STATE_MULTIGROUP;
    look.expanded = look.parent && a.expanded != 0;
    look.indented = a.ischild != 0 && ShowsNewsgroup() && UseMultiGroups != 0;
    look.isNew = a.isnew != 0;
    return look;
}

std::string ArticleListModel::SortColumnName(int column) {
    return column >= 0 && column < kArticleColumns ? kSortColumns[column] : "";
}

int ArticleListModel::SortColumnIndex(const std::string& name) {
    for (int column = 0; column < kArticleColumns; ++column)
        if (name == kSortColumns[column]) return column;
    return -1;
}

bool ArticleListModel::BeginSort(int column, std::string& columnName) {
    const Kind kind = Shows();
    if (kind == Kind::Nothing || kind == Kind::Log) return false;
    // Each click flips the direction whatever the column: 0 becomes 1, and any other value becomes
    // 0.
    shown->sortDirection = shown->sortDirection != 0 ? 0 : 1;
    columnName = SortColumnName(column);
    return true;
}

int ArticleListModel::ArrowColumn(bool& ascending) const {
    const Kind kind = Shows();
    if (kind == Kind::Nothing || kind == Kind::Log) return -1;
    ascending = shown->sortDirection != 0;
    // A group sorted by a column outside the array gives -1, so no heading carries the arrow.
    return SortColumnIndex(shown->SortColumn());
}

bool ArticleListModel::ToggleFamily(int64_t row) {
    Attachment a;
    if (!ShowsNewsgroup() || Busy() || !ReadRow(row, a) || a.state != STATE_MULTIGROUP) return false;
    shown->SetExpanded(&a, a.expanded ? 0 : 1);
    // The row's expanded flag has changed, so the memo is stale.
    memoRow = -1;
    return true;
}

void ArticleListModel::SwapRows(int64_t a, int64_t b) {
    if (!shown) return;
    shown->SwapOrder(a, b);
    memoRow = -1;
}
