#include "dialogs/RunFind.h"

#include <algorithm>
#include <string_view>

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

}  // namespace

FindResult RunFind(Group& rows, const FindRequest& request, int64_t startRow, bool startSelected) {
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

    std::string subject, poster;
    bool stopped = false;
    ListPages pages(rows, start, step < 0, kPageRows);
    const ListPages::Visit visit = [&](int64_t r, const SqlStatement& columns) {
        subject = columns.ColumnText(kSubjectColumn);
        poster = columns.ColumnText(kPosterColumn);
        const bool hit = matcher.Matches(subject, poster);
        result.matched = result.matched || hit;
        switch (request.action) {
        case FindAction::FindNext:
            if (hit) {
                result.selectRows.push_back(r);
                result.nextStartRow = r;
                stopped = true;
                return false;
            }
            break;
        case FindAction::SelectAll:
            if (hit) result.selectRows.push_back(r);
            break;
        case FindAction::RemoveAll:
            if (hit) result.deleteIds.push_back(columns.ColumnText(kIdColumn));
            break;
        case FindAction::KeepAll:
            if (!hit) {
                Log("Removeat: %lld\n", static_cast<long long>(r));
                result.deleteIds.push_back(columns.ColumnText(kIdColumn));
            }
            break;
        }
        return true;
    };
    while (pages.Next(visit)) {
    }
    if (stopped) return result;
    // The search ran off an end of the list: the next one begins at the other end, the first row
    // after a search down, the last row after a search up.
    result.nextStartRow = step > 0 ? 0 : std::max<int64_t>(n - 1, 0);
    if (!result.matched) ShowMessage(MessageKind::Warning, kNotFoundText);
    return result;
}
