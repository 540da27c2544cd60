#pragma once
// The groups list without a display: one row per subscribed group (AppCore's
// m_subscribedGroups), its texts, and the list's type-ahead, which selects a group only when
// the typed text is its whole name.
//
// UI thread only; the subscribed groups change only while no work runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Group;

class GroupListModel {
public:
    explicit GroupListModel(const std::vector<std::shared_ptr<Group>>& groups);

    int64_t RowCount() const;
    // The group of a row; null outside the list.
    std::shared_ptr<Group> GroupAt(int64_t row) const;
    std::string CellText(int64_t row, int column) const;
    // The first row whose group is named exactly `name` (case counts), or -1.
    int64_t FindExact(const std::string& name) const;

    // Type-ahead: a key typed at `nowMs` (milliseconds of a steady clock). Keys typed within a
    // second of each other spell one name. Returns the row whose group has exactly that name,
    // or -1.
    int64_t Type(char key, int64_t nowMs);

    static constexpr int64_t kTypingPauseMs = 1000;

private:
    const std::vector<std::shared_ptr<Group>>& groups;
    std::string typed;
    int64_t lastKeyMs = 0;
};
