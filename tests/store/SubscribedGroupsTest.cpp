#include "store/SubscribedGroups.h"

#include <gtest/gtest.h>

#include "store/OpenGroups.h"
#include "support/TempDataDir.h"

namespace {
std::shared_ptr<Group> Named(const std::string& name) {
    auto group = std::make_shared<Group>();
    group->SetName(name);
    return group;
}

Group GroupRow(const std::string& name, const std::string& dir) {
    Group row;
    row.SetName(name);
    row.SetDownloadDir(dir);
    row.lastscanned = 42;
    row.state = 1;
    return row;
}
}  // namespace

TEST(SubscribedGroups, MergeKeepsObjectsAndOrderAndDropsDuplicates) {
    TempDataDir dir;
    auto a = Named("alt.a");
    auto twin = Named("alt.a");
    auto gone = Named("alt.gone");
    ASSERT_EQ(gone->Open(), 1);
    auto reopened = Named("alt.reopened");
    ASSERT_EQ(reopened->Open(), 1);
    auto other = Named("alt.reopened");  // another object now holds the name's entry
    ASSERT_EQ(other->Open(), 1);
    std::vector<std::shared_ptr<Group>> subscribed = {gone, a, twin, reopened};

    const auto removed = MergeSubscribedGroups(subscribed, {GroupRow("alt.new", "/n/"), GroupRow("alt.a", "/a/")});
    ASSERT_EQ(subscribed.size(), 2u);
    EXPECT_EQ(subscribed[0], a);
    EXPECT_EQ(a->DownloadDir(), "/a/");
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(a->lastscanned.load(), 0) << "a kept group keeps its own scan time";
    EXPECT_EQ(subscribed[1]->Name(), "alt.new");
    EXPECT_EQ(subscribed[1]->DownloadDir(), "/n/");
    EXPECT_EQ(subscribed[1]->lastscanned.load(), 42);

    EXPECT_EQ(removed, (std::vector<std::shared_ptr<Group>>{gone, twin, reopened}));
    // A removed group leaves the map at once; its holders (a scan, a job) may still use it, so
    // the caller closes it when they are done (OptionsCommands).
    EXPECT_TRUE(gone->IsOpen());
    EXPECT_EQ(OpenGroups().Find("alt.gone"), nullptr);
    EXPECT_TRUE(reopened->IsOpen());
    EXPECT_EQ(OpenGroups().Find("alt.reopened"), other) << "only its own entry leaves the map";
    OpenGroups().Clear();
}
