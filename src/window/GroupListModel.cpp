/*
 * Shows the subscribed-groups vector, held by reference so later edits show, as rows. GroupAt
 * checks bounds, and Type gathers keys into an exact-name search.
 */
#include "window/GroupListModel.h"

#include "store/Group.h"
#include "window/ListTexts.h"

GroupListModel::GroupListModel(const std::vector<std::shared_ptr<Group>>& subscribed) : groups(subscribed) {}

int64_t GroupListModel::RowCount() const { return static_cast<int64_t>(groups.size()); }

std::shared_ptr<Group> GroupListModel::GroupAt(int64_t row) const {
    return row >= 0 && row < RowCount() ? groups[static_cast<size_t>(row)] : nullptr;
}

std::string GroupListModel::CellText(int64_t row, int column) const {
    const auto group = GroupAt(row);
    return group ? GroupCellText(*group, column) : std::string();
}

int64_t GroupListModel::FindExact(const std::string& name) const {
    for (int64_t row = 0; row < RowCount(); ++row)
        if (groups[static_cast<size_t>(row)]->Name() == name) return row;
    return -1;
}

int64_t GroupListModel::Type(char key, int64_t nowMs) {
    // Example: keys at 0 ms and 800 ms spell two letters. A key at 2000 ms comes 1200 ms after the
    // last one and starts a new name.
    if (typed.empty() || nowMs - lastKeyMs > kTypingPauseMs) typed.clear();
    typed += key;
    lastKeyMs = nowMs;
    return FindExact(typed);
}
