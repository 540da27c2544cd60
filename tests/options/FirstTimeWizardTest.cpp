// The first-time wizard's model: its pages' titles and buttons, the refusal while work runs, the
// genre boxes and Keywords of the selection page, and Finish.
#include "options/FirstTimeWizard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "options/GroupsPageModel.h"
#include "store/DataDir.h"
#include "store/OpenGroups.h"
#include "store/OptionValues.h"
#include "support/ServerRecords.h"
#include "support/TempDataDir.h"

TEST(FirstTimeWizard, PagesTitlesAndButtons) {
    using W = FirstTimeWizard;
    const struct {
        int page;
        const char* title;
        std::optional<W::Buttons> buttons;
    } cases[] = {
        {W::kWelcomePage, "Wizard", W::Buttons{false, true, false}},
        {W::kServerPage, "Newsserver", W::Buttons{true, true, false}},
        {W::kListPage, "Newsgroups List", std::nullopt},
        {W::kSelectPage, "Select Newsgroups", std::nullopt},
        {W::kFinishPage, "Finish", W::Buttons{true, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(W::PageTitle(c.page), c.title);
        const auto buttons = W::ButtonsOnShow(c.page);
        ASSERT_EQ(buttons.has_value(), c.buttons.has_value()) << c.title;
        if (buttons) {
            EXPECT_EQ(buttons->back, c.buttons->back) << c.title;
            EXPECT_EQ(buttons->next, c.buttons->next) << c.title;
            EXPECT_EQ(buttons->finish, c.buttons->finish) << c.title;
        }
    }
    EXPECT_STREQ(W::PageTitle(W::kPageCount), "");
}

// The selection page opens on "binaries"; each ticked genre's keyword joins the Keywords and
// leaves them when unticked, next to the words the user typed.
TEST(FirstTimeWizard, GenresAddAndRemoveTheirKeywords) {
    FirstTimeWizard wizard;
    EXPECT_EQ(wizard.ShowSelectPage(), "binaries");
    EXPECT_EQ(wizard.FilterWords(), (std::vector<std::string>{"binaries"}));

    EXPECT_EQ(wizard.SetGenre(1, true), "binaries.games");  // the opening word gives way
    EXPECT_EQ(wizard.SetGenre(3, true), "binaries.games binaries.mp3");
    EXPECT_TRUE(wizard.GenreTicked(1));
    EXPECT_EQ(wizard.SetGenre(1, false), "binaries.mp3");
    EXPECT_FALSE(wizard.GenreTicked(1));

    wizard.SetKeywords("  linux   binaries.mp3 ");
    EXPECT_EQ(wizard.SetGenre(4, true), "linux binaries.mp3 binaries.software");
    EXPECT_EQ(wizard.SetGenre(3, false), "linux binaries.software");
    EXPECT_EQ(wizard.FilterWords(), (std::vector<std::string>{"linux", "binaries.software"}));
    EXPECT_EQ(wizard.SetGenre(99, true), "linux binaries.software");

    // Back to the page from the last one: the Keywords stay as the user left them.
    EXPECT_EQ(wizard.ShowSelectPage(), "linux binaries.software");
    wizard.SetKeywords("");
    EXPECT_TRUE(wizard.FilterWords().empty());
}

class WizardFinish : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store->Open(), 1); }
    void TearDown() override { OpenGroups().Clear(); }

    void List(const std::vector<std::string>& names) {
        Group row;
        for (const auto& name : names) {
            row.SetName(name);
            ASSERT_EQ(store->AddGroup(&row, false), 1);
        }
    }
    // The selection page as the wizard shows it: the rows under the Keywords.
    std::unique_ptr<GroupsPageModel> SelectionPage() {
        auto page = std::make_unique<GroupsPageModel>(
            store, [](const std::string& directory) { return CreateDirectories(directory, 0700); }, values.m_BaseDir,
            false, GroupsPageModel::Use::SelectionOnly);
        EXPECT_TRUE(page->Init(values.m_subscribedGroups));
        page->SetSearch(wizard.Keywords());
        return page;
    }
    void Tick(GroupsPageModel& page, const std::string& name) {
        GroupsPageModel::RowView view;
        for (int64_t row = 0; page.GetRow(row, view); ++row)
            if (view.texts[0] == name) {
                EXPECT_EQ(page.ToggleRow(row).result, GroupsPageModel::Toggle::Result::Toggled) << name;
                return;
            }
        ADD_FAILURE() << name << " is not listed";
    }

    TempDataDir dir;
    std::shared_ptr<Groups> store = std::make_shared<Groups>();
    OptionValues values;
    SlotServerIndexes slotServer{};
    FirstTimeWizard wizard;
};

// Finishing with a found server and three ticked groups: the found server is the only active
// one, three groups are subscribed, and the base download directory is the one typed.
TEST_F(WizardFinish, FoundServerThreeGroupsAndTheTypedBaseDirectory) {
    List({"alt.binaries.games", "alt.binaries.mp3", "alt.binaries.movies", "comp.lang.c"});
    wizard.ShowSelectPage();
    auto page = SelectionPage();
    EXPECT_EQ(page->RowCount(), 3);  // only names holding "binaries"
    wizard.SetGenre(1, true);
    EXPECT_EQ(page->SetSearch(wizard.SetGenre(3, true)), 2);  // games or mp3
    EXPECT_EQ(page->SetSearch(wizard.SetGenre(2, true)), 3);
    page->SetBaseDir(dir.root() + "/downloads/");
    for (const char* name : {"alt.binaries.games", "alt.binaries.mp3", "alt.binaries.movies"}) Tick(*page, name);
    page->Commit(values.m_subscribedGroups, false);  // the page is left forward

    ApplyWizardResult(values, slotServer, {{ServerNamed("news.example.net")}, page->BaseDir()});
    EXPECT_EQ(Hosts(*values.Servers()), (std::vector<std::string>{"news.example.net"}));
    EXPECT_EQ(values.m_subscribedGroups.size(), 3u);
    EXPECT_EQ(values.m_BaseDir, dir.root() + "/downloads/");
}

// Run again over two active servers and a base directory: the found server replaces both, no
// slot points past it, the disabled servers stay, and the base directory the page opened with
// is kept when the user typed none. A group subscribed before keeps its object.
TEST_F(WizardFinish, RunAgainReplacesTheServersAndKeepsTheBaseDirectory) {
    values.SetServers({ServerNamed("one.example"), ServerNamed("two.example")});
    values.m_disabledServers = {ServerNamed("off.example", 1)};
    values.m_BaseDir = dir.root() + "/kept/";
    for (int slot : {0, 3, 7}) slotServer[slot] = 1;
    auto kept = std::make_shared<Group>();
    kept->SetName("alt.binaries.games");
    kept->SetDownloadDir(dir.root() + "/kept/games/");
    values.m_subscribedGroups = {kept};
    List({"alt.binaries.games", "alt.binaries.mp3"});

    wizard.ShowSelectPage();
    auto page = SelectionPage();
    Tick(*page, "alt.binaries.mp3");
    page->Commit(values.m_subscribedGroups, false);
    ApplyWizardResult(values, slotServer, {{ServerNamed("found.example")}, page->BaseDir()});

    EXPECT_EQ(Hosts(*values.Servers()), (std::vector<std::string>{"found.example"}));
    EXPECT_EQ(Hosts(values.m_disabledServers), (std::vector<std::string>{"off.example"}));
    for (const auto& index : slotServer) EXPECT_EQ(index.load(), 0);
    EXPECT_EQ(values.m_BaseDir, dir.root() + "/kept/");
    ASSERT_EQ(values.m_subscribedGroups.size(), 2u);
    EXPECT_EQ(values.m_subscribedGroups[0], kept);
    EXPECT_EQ(values.m_subscribedGroups[1]->Name(), "alt.binaries.mp3");
}
