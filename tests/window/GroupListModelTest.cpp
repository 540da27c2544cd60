/*
 * Tests the group list model: its rows come straight from the group pointers handed to it, and its
 * typing search gathers keys that arrive without a long pause into one name and matches that name
 * against whole group names.
 */
#include <gtest/gtest.h>

#include "store/Group.h"
#include "window/GroupListModel.h"

namespace {
// Groups that only carry a name, so the model is tested without any database behind them.
std::vector<std::shared_ptr<Group>> Named(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<Group>> groups;
    for (const auto& name : names) {
        groups.push_back(std::make_shared<Group>());
        groups.back()->SetName(name);
    }
    return groups;
}
}  // namespace

TEST(GroupListModel, RowsAreTheSubscribedGroups) {
    const auto groups = Named({"alt.binaries.a", "alt.binaries.b"});
    const GroupListModel model(groups);
    EXPECT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.GroupAt(1), groups[1]);
    // A row past the end gives a null group, and a cell past the end gives empty text.
    EXPECT_EQ(model.GroupAt(2), nullptr);
    EXPECT_EQ(model.CellText(0, 0), "alt.binaries.a");
    EXPECT_EQ(model.CellText(0, 2), "Never...");
    EXPECT_EQ(model.CellText(5, 0), "");
}

TEST(GroupListModel, TypingSelectsOnlyAWholeName) {
    const auto groups = Named({"alt.binaries.pictures", "alt.bin"});
    GroupListModel model(groups);
    int64_t now = 1000;
    int64_t found = -1;
    // Each key passes a later time, so the keys join into one name, and the result after the last
    // key is kept.
    for (char key : std::string("alt.bin")) found = model.Type(key, now += 100);
    EXPECT_EQ(found, 1);  // the whole name of the second group
    found = -1;
    for (char key : std::string(".pic")) found = model.Type(key, now += 100);
    EXPECT_EQ(found, -1);  // a part of a name finds nothing
    now += GroupListModel::kTypingPauseMs + 1;  // a pause starts a new name
    for (char key : std::string("alt.binaries.pictures")) found = model.Type(key, now += 10);
    EXPECT_EQ(found, 0);
    // A 5000 ms gap starts a new name, and no group name is the single letter "X".
    EXPECT_EQ(model.Type('X', now += 5000), -1);
    EXPECT_EQ(model.FindExact("ALT.BIN"), -1);  // case counts
}
