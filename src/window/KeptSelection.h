#pragma once
// The article list's selection kept on rows, not on row numbers. The list control keeps its
// selected rows and its focused row by number; when rows above them leave or join the shown
// group (a download leaves the queue, a finished one joins the log, a scan stores new rows), the
// same numbers name other rows. This keeps the Id of each selected row and of the focused one,
// with the row number where it was last seen; after the rows have changed it finds them again,
// so the selection follows them, and a row that left (or that the list no longer shows) is no
// longer selected.
//
// A selection of more than kMostRows rows (Select All on a large group), or one spread over more
// than kMostStretches stretches of the list, is not kept: it stays on its row numbers, as the
// list control keeps it, and the commands take its rows by number.
//
// UI thread.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Group;

class KeptSelection {
public:
    static constexpr int64_t kMostRows = 1000;
    // A kept row is looked for first among the rows this far above and below where it was last
    // seen, with one paged query for the rows near each other: between two refreshes rows come
    // and go a few at a time. A row found there costs no lookup of its own.
    static constexpr int64_t kReach = 200;
    // Each stretch costs one query on the UI thread at every refresh, deep in a large group as
    // much as a page of the list: a selection that spreads over more stretches (the rows Find
    // selects all over a group) is left to its row numbers, as one of more than kMostRows rows.
    static constexpr int kMostStretches = 4;
    // Rows not found there (moved far, as by Move To Top) are looked up one by one by Id, this
    // many at most in one refresh; a row further away than that is no longer selected.
    static constexpr int kMostLookups = 4;

    explicit KeptSelection(int64_t reach = kReach) : reach(reach) {}

    // Whether the list's own selection is the kept one: `count` rows selected, each kept row
    // selected where it was last seen (isSelected), and `focused` (-1 none) the kept focused row.
    // False while the selection is not kept.
    bool Matches(int64_t count, const std::function<bool(int64_t row)>& isSelected, int64_t focused) const;
    // Takes the list's selection: the selected rows in ascending order and the focused row (-1
    // none). A row still selected where it was last seen keeps its Id; any other row gets the Id
    // that the list shows there (idAt; empty when the row cannot be read). A selected row whose
    // Id cannot be read, more than kMostRows rows, or rows spread over more than kMostStretches
    // stretches leave the selection not kept.
    void Take(const std::vector<int64_t>& selected, int64_t focused,
              const std::function<std::string(int64_t row)>& idAt);
    // A command removes the selected row `row` (the only one): when the next Follow finds it
    // gone, the row that then stands where it was last seen is selected (and focused, when it
    // was) in its stead, as a list keeps its selection on the row's place. A row that stays
    // (the command left it) stays selected.
    void PassOn(int64_t row);
    // Nothing selected or focused (a new group is shown).
    void Clear();
    // The selection is left to the list control's row numbers until the next Take.
    void LetGo();

    bool Kept() const { return kept; }
    // The Ids of the selected rows in ascending row order; empty when the selection is not kept.
    std::vector<std::string> Ids() const;

    // Where the kept rows stand after the rows changed.
    struct Placement {
        bool moved = false;             // the selection or the focus is elsewhere now
        std::vector<int64_t> selected;  // the rows to select, ascending
        int64_t focused = -1;           // the row to focus; -1 leaves the focus where it is
    };
    // Finds the kept rows in `group`'s list of `rowCount` rows (its count as the list now shows
    // it) and keeps them at their new rows; rows that are gone are dropped. Nothing moves while
    // the selection is not kept. It reads the group: not while work holds its database.
    Placement Follow(Group& group, int64_t rowCount);

private:
    struct Mark {
        std::string id;
        int64_t row = -1;
    };
    // The new rows of `marks`, by Id (-1 for a row not found).
    std::vector<int64_t> FindRows(Group& group, const std::vector<Mark>& marks) const;
    // The stretches of the list (first and last row) around the rows, each row widened by reach
    // on both sides and stretches that meet joined; one query reads each.
    std::vector<std::pair<int64_t, int64_t>> Stretches(std::vector<int64_t> rows) const;
    // The row passed on (PassOn) that has gone from `mark`'s place: the row now at that place,
    // or none (row -1) past the end.
    static Mark Successor(Group& group, const Mark& mark, int64_t rowCount);

    const int64_t reach;
    bool kept = true;
    std::vector<Mark> selected;  // ascending rows
    Mark focus;                  // row -1: none; id empty: not known
    std::string passedOn;        // the Id of the row PassOn names, until the next Follow
};
