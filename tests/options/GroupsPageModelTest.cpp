/*
 * Checks the model behind the groups page against a Groups store opened in a temporary data
 * directory. List fills the store with rows, Page builds the model, and each test ticks, types,
 * adds, searches, sorts, commits into a subscribed list or retrieves from a fake server, then
 * reads the results back through GetRow and the store. The directory callback given to the model
 * records every directory it is asked for in ensured, and it creates a directory only while
 * directoriesMade is true. TearDown clears OpenGroups so that a group registered in one test is
 * not found in the next.
 */
#include "options/GroupsPageModel.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "store/DataDir.h"
#include "store/OpenGroups.h"
#include "support/FakeNntpServer.h"
#include "support/GreetedConnection.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

namespace {
using ToggleResult = GroupsPageModel::Toggle::Result;

// Builds a group as the caller's subscribed list holds it. The directory defaults to empty and the
// scan time defaults to zero.
std::shared_ptr<Group> Subscription(const std::string& name, const std::string& dir = {}, int64_t lastscanned = 0) {
    auto group = std::make_shared<Group>();
    group->SetName(name);
    group->SetDownloadDir(dir);
    group->lastscanned = lastscanned;
    return group;
}

class GroupsPage : public testing::Test {
protected:
    void SetUp() override {
        // Every store call here reports success as 1. The base directory lives under the temporary
        // root, so any folder a tick makes stays inside it.
        ASSERT_EQ(store->Open(), 1);
        base = dir.root() + "/downloads";
    }
    void TearDown() override { OpenGroups().Clear(); }

    std::unique_ptr<GroupsPageModel> Page(std::string baseDir, bool noAutoSubdir = false,
                                          GroupsPageModel::Use use = GroupsPageModel::Use::Full) {
        // The directory is recorded before it is made, so ensured shows the request even when
        // creation fails. The callback returns true only if directoriesMade is set and the
        // directory was created with owner-only mode 0700.
        return std::make_unique<GroupsPageModel>(
            store,
            [this](const std::string& directory) {
                ensured.push_back(directory);
                return directoriesMade && CreateDirectories(directory, 0700);
            },
            std::move(baseDir), noAutoSubdir, use);
    }
    void List(const std::vector<std::string>& names) {
        // One Group is reused for every name. Each row gets first 10, last 30 and amount 20, and
        // these come back as the texts of columns 1 to 3, as the alt.a check in the first test
        // shows.
        Group row;
        for (const auto& name : names) {
            row.SetName(name);
            row.first = 10;
            row.last = 30;
            row.amount = 20;
            ASSERT_EQ(store->AddGroup(&row, false), 1);
        }
    }
    // The row of the name in the list as it stands, or -1.
    int64_t RowOf(GroupsPageModel& page, const std::string& name) {
        GroupsPageModel::RowView view;
        // The walk ends when GetRow returns false, so it follows the page's present order and
        // search filter.
        for (int64_t row = 0; page.GetRow(row, view); ++row)
            if (view.texts[0] == name) return row;
        return -1;
    }
    // Returns the ticked names in the page's row order, not in the order the groups were
    // subscribed.
    std::vector<std::string> Ticked(GroupsPageModel& page) {
        std::vector<std::string> names;
        GroupsPageModel::RowView view;
        for (int64_t row = 0; page.GetRow(row, view); ++row)
            if (view.ticked) names.push_back(view.texts[0]);
        return names;
    }
    // Reads the row from the store rather than through the page, so each check sees what was
    // actually written. EXPECT instead of ASSERT lets a missing name be reported while an empty
    // Group is still returned.
    Group Stored(const std::string& name) {
        Group row;
        EXPECT_EQ(store->GetByName(name, &row), 1) << name;
        return row;
    }

    TempDataDir dir;
    MessageCapture messages;
    std::shared_ptr<Groups> store = std::make_shared<Groups>();
    std::string base;
    std::vector<std::string> ensured;
    // Setting this to false makes the directory callback fail without touching the disk.
    bool directoriesMade = true;
};
}  // namespace

TEST_F(GroupsPage, OpeningTicksOnlyTheSubscribedGroups) {
    List({"alt.a", "alt.b", "alt.c", "alt.d", "alt.e"});
    Group old = Stored("alt.e");
    // The stored state of 1 must be cleared by Init, because alt.e is not in the subscribed list.
    old.state = 1;  // a tick left over from a page that was cancelled
    store->AddGroup(&old, false);

    auto page = Page(base);
    const std::vector<std::shared_ptr<Group>> subscribed = {Subscription("alt.b", "/b/", 77), Subscription("alt.d"),
                                                            Subscription("alt.new")};
    ASSERT_TRUE(page->Init(subscribed));
    // Five listed rows plus alt.new make six rows. alt.new is subscribed but was not listed, so
    // Init adds a row for it.
    EXPECT_EQ(page->RowCount(), 6);
    EXPECT_EQ(Ticked(*page), (std::vector<std::string>{"alt.new", "alt.d", "alt.b"}));
    // Init copies the subscription's directory and scan time into the store row.
    EXPECT_EQ(Stored("alt.b").DownloadDir(), "/b/");
    EXPECT_EQ(Stored("alt.b").lastscanned.load(), 77);
    GroupsPageModel::RowView view;
    ASSERT_TRUE(page->GetRow(RowOf(*page, "alt.a"), view));
    // The five columns are name, first, last, amount and directory. The directory is empty for a
    // group that was never given one.
    EXPECT_EQ(view.texts, (std::array<std::string, 5>{"alt.a", "10", "30", "20", ""}));
}

TEST_F(GroupsPage, TickingUsesTheBaseDirectory) {
    struct Case {
        bool noAutoSubdir;
        std::string expected;
    };
    // A base ending in "//" is reduced to a single slash. Without noAutoSubdir the folder is
    // base/alt.a/, and with it the folder is the base itself.
    for (const Case& c : {Case{false, base + "/alt.a/"}, Case{true, base + "/"}}) {
        // Each case starts from an empty store, so the second case sees a fresh alt.a.
        store->ResetDatabase();
        List({"alt.a"});
        ensured.clear();
        auto page = Page(base + "//", c.noAutoSubdir);
        ASSERT_TRUE(page->Init({}));
        // The row is selected first so the last check can show that a tick clears the selection.
        page->SelectRow(0);
        const auto toggled = page->ToggleRow(0);
        EXPECT_EQ(toggled.result, ToggleResult::Toggled);
        EXPECT_EQ(toggled.directory, c.expected);
        // The callback is asked for exactly one directory, and it is the same one that gets
        // stored.
        EXPECT_EQ(ensured, std::vector<std::string>{c.expected});
        EXPECT_EQ(Stored("alt.a").state, 1);
        EXPECT_EQ(Stored("alt.a").DownloadDir(), c.expected);
        EXPECT_EQ(page->SelectedRow(), -1) << "no row is selected after a tick";
    }
}

// A server may list names that begin with a dot: the group's folder is named through the
// sanitiser, so it is not hidden, and the group keeps its name.
TEST_F(GroupsPage, TickingANameThatBeginsWithADotMakesAFolderThatIsNotHidden) {
    List({".hidden", "..dots"});
    auto page = Page(base);
    ASSERT_TRUE(page->Init({}));
    // Each leading dot of the folder name becomes an underscore, while the stored name keeps its
    // dots.
    const std::pair<std::string, std::string> cases[] = {{".hidden", "/_hidden/"}, {"..dots", "/__dots/"}};
    for (const auto& [name, folder] : cases) {
        const auto toggled = page->ToggleRow(RowOf(*page, name));
        EXPECT_EQ(toggled.result, ToggleResult::Toggled) << name;
        EXPECT_EQ(toggled.directory, base + folder);
        EXPECT_EQ(Stored(name).DownloadDir(), base + folder);
    }
    EXPECT_EQ(ensured, (std::vector<std::string>{base + "/_hidden/", base + "/__dots/"}));
    EXPECT_EQ(FileNamesIn(base), (std::vector<std::string>{"__dots", "_hidden"}));
}

TEST_F(GroupsPage, TickingWithoutABaseDirectoryAsksForAFolder) {
    List({"alt.a"});
    auto page = Page("");
    ASSERT_TRUE(page->Init({}));
    // With an empty base the page cannot build a directory. It reports NeedsFolder and leaves the
    // row unticked until SubscribeInto supplies a picked folder.
    EXPECT_EQ(page->ToggleRow(0).result, ToggleResult::NeedsFolder);
    EXPECT_EQ(Stored("alt.a").state, 0) << "a cancelled picker changes nothing";
    // The picked folder is stored exactly as given, with no trailing slash added, and the
    // directory callback is not called.
    const auto toggled = page->SubscribeInto(0, "/picked/folder");
    EXPECT_EQ(toggled.result, ToggleResult::Toggled);
    EXPECT_EQ(Stored("alt.a").DownloadDir(), "/picked/folder");
    EXPECT_EQ(Stored("alt.a").state, 1);
    EXPECT_TRUE(ensured.empty());
}

TEST_F(GroupsPage, DirectoryNotMadeLeavesTheRowUnticked) {
    List({"alt.a"});
    directoriesMade = false;
    auto page = Page(base);
    ASSERT_TRUE(page->Init({}));
    // A failed directory leaves the row unticked with no directory stored.
    EXPECT_EQ(page->ToggleRow(0).result, ToggleResult::Unchanged);
    EXPECT_EQ(Stored("alt.a").state, 0);
    EXPECT_EQ(Stored("alt.a").DownloadDir(), "");
    // A row index past the end is reported as Unchanged, not as an error.
    EXPECT_EQ(page->ToggleRow(5).result, ToggleResult::Unchanged) << "no such row";
}

TEST_F(GroupsPage, UntickingKeepsTheDirectory) {
    List({"alt.a"});
    auto page = Page(base);
    ASSERT_TRUE(page->Init({Subscription("alt.a", "/mine/")}));
    // Unticking reports the directory the row keeps and asks for no folder.
    const auto toggled = page->ToggleRow(0);
    EXPECT_EQ(toggled.result, ToggleResult::Toggled);
    EXPECT_EQ(toggled.directory, "/mine/");
    EXPECT_EQ(Stored("alt.a").state, 0);
    EXPECT_EQ(Stored("alt.a").DownloadDir(), "/mine/");
    EXPECT_TRUE(ensured.empty());
}

TEST_F(GroupsPage, TypedDirectoryOfTheSelectedRow) {
    List({"alt.a"});
    auto page = Page(base);
    ASSERT_TRUE(page->Init({Subscription("alt.a", "/old/")}));
    // SetDirectoryText returns true only when a row is selected and the text differs from the
    // stored directory.
    EXPECT_FALSE(page->SetDirectoryText("/nowhere/")) << "no row selected";
    EXPECT_EQ(page->SelectRow(0), std::optional<std::string>("/old/"));
    EXPECT_FALSE(page->SetDirectoryText("/old/")) << "the box shows the stored directory";

    const std::pair<std::string, std::string> typed[] = {
        {"/x//", "/x/"}, {"/y", "/y/"}, {"/", "/"}, {"", ""}, {"rel/dir", "rel/dir/"}};
    for (const auto& [text, stored] : typed) {
        EXPECT_TRUE(page->SetDirectoryText(text)) << text;
        EXPECT_EQ(Stored("alt.a").DownloadDir(), stored) << text;
    }
    GroupsPageModel::RowView view;
    ASSERT_TRUE(page->GetRow(0, view));
    EXPECT_EQ(view.texts[4], "rel/dir/") << "the changed row is read anew";

    // A page built for SelectionOnly returns no directory when a row is selected.
    auto selection = Page(base, false, GroupsPageModel::Use::SelectionOnly);
    EXPECT_EQ(selection->SelectRow(0), std::nullopt);
}

TEST_F(GroupsPage, ManualAddOfAListedNameOnlyTicksIt) {
    List({"alt.a"});
    auto page = Page(base);
    ASSERT_TRUE(page->Init({Subscription("alt.a", "/a/", 1234)}));
    page->ToggleRow(0);  // unticked; keeps /a/ and its scan time
    // The name is trimmed of blanks. Because alt.a is already listed, only its tick comes back,
    // and its directory, scan time and last value of 30 stay.
    EXPECT_EQ(page->AddManual(" alt.a "), GroupsPageModel::AddResult::Added);
    const Group a = Stored("alt.a");
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(a.DownloadDir(), "/a/");
    EXPECT_EQ(a.lastscanned.load(), 1234);
    EXPECT_EQ(a.last, 30);

    // A name that is not listed gets a new ticked row, which raises the count to 2.
    EXPECT_EQ(page->AddManual("alt.typed"), GroupsPageModel::AddResult::Added);
    EXPECT_EQ(Stored("alt.typed").state, 1);
    EXPECT_EQ(page->RowCount(), 2);
    // Input made only of blanks is reported as Empty.
    EXPECT_EQ(page->AddManual("  "), GroupsPageModel::AddResult::Empty);
    // A path step, a slash, the name queue and an inner blank are each refused, and no row is
    // added for them.
    for (const char* name : {"../x", "a/b", "queue", "with blank"})
        EXPECT_EQ(page->AddManual(name), GroupsPageModel::AddResult::Refused) << name;
    EXPECT_EQ(page->RowCount(), 2);
}

TEST_F(GroupsPage, SearchAndColumnSort) {
    List({"alt.b", "comp.x", "alt.a"});
    auto page = Page(base);
    ASSERT_TRUE(page->Init({Subscription("comp.x")}));
    // SetSearch trims the text, gives it to the store as its filter and returns the number of
    // matching rows. Here that is the two alt names, and all three once the search is cleared.
    EXPECT_EQ(page->SetSearch("  alt  "), 2);
    EXPECT_EQ(store->Filter(), "alt");
    EXPECT_EQ(page->SetSearch(""), 3);

    auto names = [&] {
        std::vector<std::string> listed;
        GroupsPageModel::RowView view;
        for (int64_t row = 0; page->GetRow(row, view); ++row) listed.push_back(view.texts[0]);
        return listed;
    };
    // The first sort on column 0 orders the names descending, and a second sort on it reverses
    // that. Column 5 does not exist, so sorting on it returns false.
    ASSERT_TRUE(page->SortByColumn(0));
    EXPECT_EQ(names(), (std::vector<std::string>{"comp.x", "alt.b", "alt.a"}));
    ASSERT_TRUE(page->SortByColumn(0));
    EXPECT_EQ(names(), (std::vector<std::string>{"alt.a", "alt.b", "comp.x"}));
    EXPECT_FALSE(page->SortByColumn(5));
}

TEST_F(GroupsPage, OkMergesIntoTheSubscribedGroups) {
    List({"alt.a", "alt.b", "alt.c", "alt.d"});
    auto a = Subscription("alt.a", "/a/", 11);
    auto b = Subscription("alt.b", "/b/");
    auto c = Subscription("alt.c", "/c/");
    ASSERT_EQ(a->Open(), 1);
    ASSERT_EQ(b->Open(), 1);
    a->SetSortColumn("filename");
    a->sortDirection = 0;
    std::vector<std::shared_ptr<Group>> subscribed = {a, b, c};

    auto page = Page(base);
    ASSERT_TRUE(page->Init(subscribed));
    page->SelectRow(RowOf(*page, "alt.a"));
    page->SetDirectoryText("/a2");
    page->ToggleRow(RowOf(*page, "alt.b"));  // unticked
    page->ToggleRow(RowOf(*page, "alt.d"));  // ticked, under the base directory
    ASSERT_EQ(page->AddManual("alt.e"), GroupsPageModel::AddResult::Added);  // ticked, no directory yet
    // The base passed here equals the page's own base, so no question is offered.
    EXPECT_EQ(page->BaseDirQuestion(base), std::nullopt);

    // Commit rewrites the subscribed list in place. Kept groups stay the same objects in their old
    // order, newly ticked groups follow them, and unticked groups are returned for the caller to
    // close.
    const auto removed = page->Commit(subscribed, false);
    ASSERT_EQ(subscribed.size(), 4u);
    EXPECT_EQ(subscribed[0], a);
    EXPECT_EQ(subscribed[1], c);
    EXPECT_EQ(subscribed[0]->DownloadDir(), "/a2/");
    EXPECT_EQ(subscribed[0]->SortColumn(), "filename");
    EXPECT_EQ(subscribed[0]->sortDirection.load(), 0);
    // alt.a keeps its sort column, sort direction, scan time and open state. Only the typed
    // directory is taken, normalised to "/a2/".
    EXPECT_EQ(subscribed[0]->lastscanned.load(), 11);
    EXPECT_TRUE(subscribed[0]->IsOpen());
    EXPECT_EQ(OpenGroups().Find("alt.a"), a);
    std::vector<std::string> added = {subscribed[2]->Name(), subscribed[3]->Name()};
    // The names are sorted because the order of the two new groups is not fixed.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"alt.d", "alt.e"}));
    for (size_t i = 2; i < 4; ++i)
        EXPECT_EQ(subscribed[i]->DownloadDir(), base + "/" + subscribed[i]->Name() + "/") << "made under the base";

    EXPECT_EQ(removed, std::vector<std::shared_ptr<Group>>{b}) << "the unticked group is handed back to be closed";
    // The returned group is also dropped from OpenGroups.
    EXPECT_EQ(OpenGroups().Find("alt.b"), nullptr);
    // alt.e was added with no directory. It is given one under the base at commit, and its store
    // row is updated too.
    EXPECT_EQ(Stored("alt.e").DownloadDir(), base + "/alt.e/");
}

TEST_F(GroupsPage, NewBaseDirectoryForEveryGroupWhenTheAnswerIsYes) {
    List({"alt.a", "alt.b"});
    std::vector<std::shared_ptr<Group>> subscribed = {Subscription("alt.a", "/a/"), Subscription("alt.b")};
    auto page = Page(base);
    ASSERT_TRUE(page->Init(subscribed));
    page->SetBaseDir(base + "/new");
    // A base set after Init differs from the one compared against, so a question naming the new
    // path is returned.
    EXPECT_EQ(page->BaseDirQuestion(base), "Update groups with new base download dir:\n" + base + "/new");

    // The copy holds the same Group pointers, so the second commit acts on the same objects as the
    // first.
    auto no = subscribed;
    // With false, only groups without a directory are placed under the new base. With true, every
    // group moves to newbase/name/.
    page->Commit(no, false);
    EXPECT_EQ(no[0]->DownloadDir(), "/a/") << "No: a group with a directory keeps it";
    EXPECT_EQ(no[1]->DownloadDir(), base + "/new/alt.b/");

    page->Commit(subscribed, true);
    EXPECT_EQ(subscribed[0]->DownloadDir(), base + "/new/alt.a/");
    EXPECT_EQ(subscribed[1]->DownloadDir(), base + "/new/alt.b/");
}

TEST_F(GroupsPage, NoBaseDirectoryLeavesEmptyDirectoriesEmpty) {
    List({"alt.a"});
    std::vector<std::shared_ptr<Group>> subscribed = {Subscription("alt.a")};
    auto page = Page("");
    ASSERT_TRUE(page->Init(subscribed));
    page->Commit(subscribed, false);
    // With no base, an empty directory stays empty and no folder is requested.
    EXPECT_EQ(subscribed[0]->DownloadDir(), "");
    EXPECT_TRUE(ensured.empty()) << "no folder is made in the root";
}

TEST_F(GroupsPage, VisitAndOkKeepTheOrderOfTheSubscribedGroups) {
    std::vector<std::shared_ptr<Group>> subscribed = {Subscription("alt.a"), Subscription("alt.b"),
                                                      Subscription("alt.c")};
    const auto before = subscribed;
    // On the selection page no base question is asked. Commit leaves the list and its pointers as
    // they were and hands out no directories.
    auto page = Page(base, false, GroupsPageModel::Use::SelectionOnly);
    ASSERT_TRUE(page->Init(subscribed));
    EXPECT_EQ(page->BaseDirQuestion("/elsewhere"), std::nullopt);
    page->Commit(subscribed, false);
    EXPECT_EQ(subscribed, before);
    EXPECT_EQ(subscribed[0]->DownloadDir(), "") << "the selection page gives no directories";
}

TEST_F(GroupsPage, RetrievalKeepsTheTicksMadeOnThePage) {
    FakeNntpServer server;
    // The server lists three groups, while the store holds only alt.b, which is ticked before
    // retrieval starts.
    for (const char* name : {"alt.a", "alt.b", "alt.c"}) server.AddGroup(name);
    List({"alt.b"});
    auto page = Page(base);
    ASSERT_TRUE(page->Init({}));
    ASSERT_EQ(page->ToggleRow(0).result, ToggleResult::Toggled);

    std::promise<GroupListOutcome> done;
    // One server at the loopback address on the fake server's port. The other fields are passed as
    // given.
    const ServerList servers = {Newsserver{"", "", "127.0.0.1", 0, server.port(), 0}};
    ASSERT_TRUE(page->StartRetrieval(servers, ConnectWithoutLogIn, {},
                                     [&](const GroupListOutcome& outcome) { done.set_value(outcome); }));
    // The completion callback fulfils the promise, and get blocks until it has fired.
    EXPECT_EQ(done.get_future().get().result, GroupListOutcome::Result::Complete);
    page->StopRetrieval();
    EXPECT_FALSE(page->Retrieving());
    // After the refresh all three groups are rows, and the tick and directory made earlier
    // survive.
    EXPECT_EQ(page->RowCount(), 3);
    EXPECT_EQ(Ticked(*page), std::vector<std::string>{"alt.b"});
    EXPECT_EQ(Stored("alt.b").DownloadDir(), base + "/alt.b/");
}
