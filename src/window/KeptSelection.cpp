/*
 * Keeps the article list's selection and focus as Ids with the rows where they were last seen.
 * Take records them from the list, Matches tells whether the list still shows them, and Follow
 * finds them again after rows change. Follow goes through FindRows, which runs one paged query per
 * stretch from Stretches and then at most kMostLookups single lookups by Id. PassOn names a row
 * whose place its successor takes if it vanished. Clear resets everything, and LetGo resets it and
 * leaves it not kept.
 */
#include "window/KeptSelection.h"

#include <algorithm>
#include <unordered_map>

#include "store/Group.h"

bool KeptSelection::Matches(int64_t count, const std::function<bool(int64_t row)>& isSelected, int64_t focused) const {
    // The kept state, an equal count and the same focused row must all hold before isSelected is
    // asked about each kept row.
    if (!kept || count != static_cast<int64_t>(selected.size()) || focused != focus.row) return false;
    if (focused >= 0 && focus.id.empty()) return false;  // the focused row could not be read: try again
    return std::all_of(selected.begin(), selected.end(), [&](const Mark& mark) { return isSelected(mark.row); });
}

void KeptSelection::Take(const std::vector<int64_t>& rows, int64_t focused,
                         const std::function<std::string(int64_t row)>& idAt) {
    std::vector<Mark> marks;
    std::vector<int64_t> looked = rows;
    if (focused >= 0) looked.push_back(focused);
    // The focused row joins the selected rows here, so a far focus counts toward kMostStretches
    // too. Example with reach 200: rows 10, 300 and 5000 give stretches 0–500 and 4800–5200, two.
    kept = static_cast<int64_t>(rows.size()) <= kMostRows &&
           static_cast<int64_t>(Stretches(std::move(looked)).size()) <= kMostStretches;
    for (size_t i = 0; kept && i < rows.size(); ++i) {
        // selected is ascending, so lower_bound finds an old mark at the same row, and its Id is
        // reused without calling idAt.
        const auto same = std::lower_bound(selected.begin(), selected.end(), rows[i],
                                           [](const Mark& mark, int64_t row) { return mark.row < row; });
        std::string id = same != selected.end() && same->row == rows[i] ? same->id : idAt(rows[i]);
        if (id.empty()) kept = false;
        marks.push_back({std::move(id), rows[i]});
    }
    // Once any row fails the loop stops, and all marks are dropped, leaving selected empty.
    if (!kept) marks.clear();
    selected = std::move(marks);
    // The focus Id is read again only when the focused row changed or its Id was unknown, so an
    // unreadable focus is retried on the next Take.
    if (focused != focus.row || focus.id.empty()) focus = {focused >= 0 ? idAt(focused) : std::string(), focused};
}

void KeptSelection::PassOn(int64_t row) {
    // If no mark sits at that row, passedOn stays as it was.
    for (const Mark& mark : selected)
        if (mark.row == row) passedOn = mark.id;
}

void KeptSelection::Clear() {
    kept = true;
    selected.clear();
    focus = {};
    passedOn.clear();
}

void KeptSelection::LetGo() {
    Clear();
    kept = false;
}

std::vector<std::string> KeptSelection::Ids() const {
    std::vector<std::string> ids;
    if (!kept) return ids;
    ids.reserve(selected.size());
    for (const Mark& mark : selected) ids.push_back(mark.id);
    return ids;
}

std::vector<std::pair<int64_t, int64_t>> KeptSelection::Stretches(std::vector<int64_t> rows) const {
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<int64_t, int64_t>> stretches;
    for (const int64_t row : rows) {
        // Stretches are clamped at row 0 only, and the end may run past the list. A row whose
        // widened start touches or overlaps the previous stretch extends it instead of starting a
        // new one.
        const int64_t from = std::max<int64_t>(0, row - reach);
        if (!stretches.empty() && from <= stretches.back().second + 1)
            stretches.back().second = row + reach;
        else
            stretches.emplace_back(from, row + reach);
    }
    return stretches;
}

// One paged query per stretch of the list around rows last seen near each other; the Ids not
// found there are looked up one by one.
std::vector<int64_t> KeptSelection::FindRows(Group& group, const std::vector<Mark>& marks) const {
    std::unordered_map<std::string, int64_t> found;
    std::vector<int64_t> seen;
    for (const Mark& mark : marks) {
        // Each Id starts at -1, not found. emplace keeps the first entry when the focus repeats a
        // selected Id.
        found.emplace(mark.id, -1);
        seen.push_back(mark.row);
    }
    for (const auto& [first, last] : Stretches(std::move(seen))) {
        auto query = group.Query(first, last - first + 1);
        if (!query) continue;
        // row counts up from the stretch's first row as each result row is stepped, and only the
        // first sighting of an Id is kept.
        for (int64_t row = first; query->statement.Step(); ++row) {  // column 0 is the Id
            const auto id = found.find(query->statement.ColumnText(0));
            if (id != found.end() && id->second < 0) id->second = row;
        }
    }

    std::vector<int64_t> rows;
    int lookups = 0;
    for (const Mark& mark : marks) {
        int64_t& row = found[mark.id];
        if (row == -1 && lookups < kMostLookups) {
            ++lookups;
            row = group.ListRowOf(mark.id);
            if (row < 0) row = -2;  // gone: not looked up again (the focus shares a selected row's Id)
        }
        // -2 is reported as -1, so callers see a single not-found value.
        rows.push_back(std::max<int64_t>(row, -1));
    }
    return rows;
}

KeptSelection::Mark KeptSelection::Successor(Group& group, const Mark& mark, int64_t rowCount) {
    Attachment now;
    // Reads the row now at the old position, bypassing the cache. A position past rowCount or a
    // failed read yields a Mark with row -1.
    if (mark.row >= rowCount || !group.GetAt(mark.row, &now, Group::CacheUse::Bypass)) return {};
    return {now.Id, mark.row};
}

KeptSelection::Placement KeptSelection::Follow(Group& group, int64_t rowCount) {
    Placement placement;
    // passedOn is taken and cleared first, so it acts on this Follow only, even when the early
    // return below fires.
    const std::string passing = std::move(passedOn);
    passedOn.clear();
    if (!kept || (selected.empty() && focus.id.empty())) return placement;
    std::vector<Mark> wanted = selected;
    // The focus goes last in wanted, so rows.back() is its new row.
    if (!focus.id.empty()) wanted.push_back(focus);
    std::vector<int64_t> rows = FindRows(group, wanted);
    const auto listed = [rowCount](int64_t row) { return row >= 0 && row < rowCount; };
    // A row passed on that has gone leaves its place (and its focus) to the row there now.
    if (!passing.empty()) {
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (wanted[i].id != passing || rows[i] >= 0) continue;
            if (Mark successor = Successor(group, wanted[i], rowCount); successor.row >= 0) {
                wanted[i].id = successor.id;
                rows[i] = successor.row;
            }
        }
        // Since the focus is the last wanted entry, it takes the successor's Id when it was the
        // passed-on row.
        if (!focus.id.empty()) focus.id = wanted.back().id;
    }

    std::vector<Mark> followed;
    // Only the first selected.size() entries are selected rows, and rows outside 0..rowCount-1 are
    // dropped.
    for (size_t i = 0; i < selected.size(); ++i)
        if (listed(rows[i])) followed.push_back({wanted[i].id, rows[i]});
    std::sort(followed.begin(), followed.end(), [](const Mark& a, const Mark& b) { return a.row < b.row; });
    // moved is set when a row dropped or any row number changed. Comparing in order suffices
    // because both lists are ascending.
    placement.moved = followed.size() != selected.size() ||
                      !std::equal(followed.begin(), followed.end(), selected.begin(),
                                  [](const Mark& a, const Mark& b) { return a.row == b.row; });
    selected = std::move(followed);
    for (const Mark& mark : selected) placement.selected.push_back(mark.row);

    if (!focus.id.empty()) {
        if (listed(rows.back())) {
            placement.moved = placement.moved || rows.back() != focus.row;
            focus.row = rows.back();
            placement.focused = focus.row;
        } else {
            focus = {};  // the focused row left: the focus stays where the list leaves it
        }
    }
    return placement;
}
