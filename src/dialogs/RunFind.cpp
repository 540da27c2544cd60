#include "dialogs/RunFind.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogs/FindMatcher.h"
#include "store/Attachment.h"
#include "store/Group.h"
#include "store/ListPages.h"
#include "store/Log.h"
#include "store/MessageSink.h"
#include "store/SqlStatement.h"

namespace {

// A few thousand rows per read: few queries, and the database lock is given up between pages.
constexpr int64_t kPageRows = 4096;

// The columns the search reads, in the order the list's rows hold them.
constexpr int kIdColumn = 0;
constexpr int kSubjectColumn = 1;
constexpr int kPosterColumn = 2;
static_assert(std::string_view(kAttachmentColumns).starts_with("Id,filename,email,"),
              "the column numbers above follow the stored fields' column order");

// One listed row as the search reads it, copied out of the page so that it is matched after the
// database lock is given up.
struct ReadRow {
    int64_t row = 0;
    std::string id;
    std::string subject;
    std::string poster;
};

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace

FindResult RunFind(Group& rows, const FindRequest& request, int64_t startRow, bool startSelected,
                   const std::atomic<bool>* stop) {
    FindResult result;
    const int64_t n = rows.Count();
    int64_t step = request.down ? 1 : -1;
    int64_t start = startRow;
    if (start < 0 || start >= n) {
        start = request.down ? 0 : n - 1;
        startSelected = false;  // a row outside the list is never selected
    }
    if (startSelected) start += step;
    if (request.action != FindAction::FindNext) {
        start = 0;
        step = 1;
    }

    FindMatcher matcher;
    if (!matcher.Prepare(request)) {
        result.searched = false;
        result.nextStartRow = start;
        return result;
    }

    // Acts on one row as the action says; false when the search ends there.
    const auto act = [&](ReadRow& read) {
        const bool hit = matcher.Matches(read.subject, read.poster);
        result.matched = result.matched || hit;
        switch (request.action) {
        case FindAction::FindNext:
            if (hit) {
                result.selectRows.push_back(read.row);
                result.nextStartRow = read.row;
                return false;
            }
            break;
        case FindAction::SelectAll:
            if (hit) result.selectRows.push_back(read.row);
            break;
        case FindAction::RemoveAll:
            if (hit) result.deleteIds.push_back(std::move(read.id));
            break;
        case FindAction::KeepAll:
            if (!hit) {
                Log("Removeat: %lld\n", static_cast<long long>(read.row));
                result.deleteIds.push_back(std::move(read.id));
            }
            break;
        }
        return true;
    };

    std::vector<ReadRow> page(static_cast<size_t>(kPageRows));
    size_t pageSize = 0;
    const ListPages::Visit copy = [&](int64_t r, const SqlStatement& columns) {
        ReadRow& read = page[pageSize++];
        read.row = r;
        read.id = columns.ColumnText(kIdColumn);
        read.subject = columns.ColumnText(kSubjectColumn);
        read.poster = columns.ColumnText(kPosterColumn);
        return true;
    };
    ListPages pages(rows, start, step < 0, kPageRows);
    for (bool more = true; more;) {
        pageSize = 0;
        more = pages.Next(copy);
        for (size_t i = 0; i < pageSize; ++i) {
            if (Stopped(stop)) {
                FindResult stopped;
                stopped.stopped = true;
                stopped.nextStartRow = start;
                return stopped;
            }
            if (!act(page[i])) return result;
        }
    }
    // The search ran off an end of the list: the next one begins at the other end, the first row
    // after a search down, the last row after a search up.
    result.nextStartRow = step > 0 ? 0 : std::max<int64_t>(n - 1, 0);
    if (!result.matched) ShowMessage(MessageKind::Warning, kNotFoundText);
    return result;
}
