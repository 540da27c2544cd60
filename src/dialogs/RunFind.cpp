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

// The columns the search reads, in the order the list's rows hold them.
constexpr int kIdColumn = 0;
constexpr int kSubjectColumn = 1;
constexpr int kPosterColumn = 2;
static_assert(std::string_view(kAttachmentColumns).starts_with("Id,filename,email,"),
              "the column numbers above follow the stored fields' column order");

// The rows of one page as the search reads them, copied out of the database into one buffer so
// that they are matched after its lock is given up. Each text is followed by a zero byte, for the
// expression engine.
class PageCopy {
public:
    void Clear() {
        rows.clear();
        texts.clear();
    }
    void Add(int64_t row, const SqlStatement& columns) {
        rows.push_back({row, Append(columns.ColumnView(kIdColumn)), Append(columns.ColumnView(kSubjectColumn)),
                        Append(columns.ColumnView(kPosterColumn))});
    }
    size_t Size() const { return rows.size(); }
    int64_t Row(size_t i) const { return rows[i].row; }
    std::string_view Id(size_t i) const { return Text(rows[i].id); }
    std::string_view Subject(size_t i) const { return Text(rows[i].subject); }
    std::string_view Poster(size_t i) const { return Text(rows[i].poster); }

private:
    struct Span {
        size_t offset;
        size_t size;
    };
    struct CopiedRow {
        int64_t row;
        Span id, subject, poster;
    };
    Span Append(std::string_view text) {
        const Span span{texts.size(), text.size()};
        texts.append(text);
        texts.push_back('\0');
        return span;
    }
    std::string_view Text(Span span) const { return std::string_view(texts.data() + span.offset, span.size); }

    std::vector<CopiedRow> rows;
    std::string texts;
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

    // Acts on row i of the page as the action says; false when the search ends there.
    PageCopy page;
    const auto act = [&](size_t i) {
        const bool hit = matcher.Matches(page.Subject(i), page.Poster(i));
        result.matched = result.matched || hit;
        switch (request.action) {
        case FindAction::FindNext:
            if (hit) {
                result.selectRows.push_back(page.Row(i));
                result.nextStartRow = page.Row(i);
                return false;
            }
            break;
        case FindAction::SelectAll:
            if (hit) result.selectRows.push_back(page.Row(i));
            break;
        case FindAction::RemoveAll:
            if (hit) result.deleteIds.emplace_back(page.Id(i));
            break;
        case FindAction::KeepAll:
            if (!hit) {
                Log("Removeat: %lld\n", static_cast<long long>(page.Row(i)));
                result.deleteIds.emplace_back(page.Id(i));
            }
            break;
        }
        return true;
    };

    const ListPages::Visit copy = [&page](int64_t r, const SqlStatement& columns) {
        page.Add(r, columns);
        return true;
    };
    ListPages pages(rows, start, step < 0, ListPages::kPageRows);
    for (bool more = true; more;) {
        page.Clear();
        more = pages.Next(copy);
        for (size_t i = 0; i < page.Size(); ++i) {
            if (Stopped(stop)) {
                FindResult stopped;
                stopped.stopped = true;
                stopped.nextStartRow = start;
                return stopped;
            }
            if (!act(i)) return result;
        }
    }
    // The search ran off an end of the list: the next one begins at the other end, the first row
    // after a search down, the last row after a search up.
    result.nextStartRow = step > 0 ? 0 : std::max<int64_t>(n - 1, 0);
    if (!result.matched) ShowMessage(MessageKind::Warning, kNotFoundText);
    return result;
}
