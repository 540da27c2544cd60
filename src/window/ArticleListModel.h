#pragma once
// What the article list shows, without a display: the shown group (a newsgroup, the queue or
// the log; or none), its row count, the texts and looks of its rows, the list's filter, sorting
// by a column heading and the expand click. CMorlavintexView keeps only the widget.
//
// Rows are read through the shown group's row cache, which the list's cache hint fills a page
// at a time. While background work changes the shown group (BackgroundWork::Busy), a query
// would wait for that work's database lock, so rows then come from the cache alone and the
// count stays as it was; the work's end refreshes the list.
//
// UI thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "store/Attachment.h"

class BackgroundWork;
class Group;

class ArticleListModel {
public:
    enum class Kind { Nothing, Newsgroup, Queue, Log };

    // How a row is drawn.
    struct RowLook {
        int icon = -1;          // state - 1 for the states 1 to 8, else -1 (no icon)
        bool parent = false;    // a multigroup parent: it carries the expand box
        bool expanded = false;  // ... and its files are listed
        bool indented = false;  // a file of a multigroup in a newsgroup, with multigroups in use
        bool isNew = false;     // new since the scan before: drawn in blue
    };

    explicit ArticleListModel(const BackgroundWork& work);

    // The group the list shows; null shows nothing.
    void Show(std::shared_ptr<Group> group);
    const std::shared_ptr<Group>& Shown() const { return shown; }
    Kind Shows() const;
    bool ShowsNewsgroup() const { return Shows() == Kind::Newsgroup; }
    // Background work changes the shown group now.
    bool Busy() const;

    // The filter edit's text; a shown newsgroup takes it at the next Refresh.
    void SetFilter(const std::string& text) { listFilter = text; }
    const std::string& Filter() const { return listFilter; }

    // Brings the model in step with the shown group: a newsgroup takes the list's filter, its
    // cached rows are dropped and its count is taken anew. Returns RowCount().
    int64_t Refresh();
    // The rows the list shows: 0 without a group or with a closed one.
    int64_t RowCount();

    // The list announces the rows it is about to paint: they are read with one query.
    void CacheHint(int64_t first, int64_t last);
    // The row, without parts. False when it cannot be read (none shown, past the end, or not
    // cached while busy).
    bool ReadRow(int64_t row, Attachment& out);
    std::string CellText(int64_t row, int column);
    RowLook Look(int64_t row);

    // --- sorting by a column heading ---
    // The column of `attachments` that list column `column` sorts by; empty for other columns.
    static std::string SortColumnName(int column);
    // The list column that sorts by `name`, or -1.
    static int SortColumnIndex(const std::string& name);
    // A click on a heading: for a shown newsgroup or the queue, turns the group's direction
    // and returns the column name to sort by (empty for a column that sorts by none); the
    // caller sorts (Group::Sort) as background work. None for nothing shown or the log.
    bool BeginSort(int column, std::string& columnName);
    // The heading that carries the sort arrow, and its direction: -1 when none does (the log,
    // or a list in no column's order).
    int ArrowColumn(bool& ascending) const;

    // Exchanges the places of list rows a and b (a step of dragging queue rows).
    void SwapRows(int64_t a, int64_t b);

    // A click in the icon area of a row: a newsgroup's multigroup parent is expanded when
    // collapsed and collapsed when expanded. True when it changed.
    bool ToggleFamily(int64_t row);

private:
    // Reads the row from the row cache only.
    bool CachedRow(int64_t row, Attachment& out) const;

    const BackgroundWork& work;
    std::shared_ptr<Group> shown;
    std::string listFilter;
    // The row read last: a paint asks for its cells and its look one after another.
    int64_t memoRow = -1;
    Attachment memo;
    // The rows of a page: the size of the last cache hint.
    int64_t pageRows = 64;
};
