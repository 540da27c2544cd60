// The Options sheet's model: filling the pages, the checks of OK, and the steps of OK that bring
// the settings, the servers and the slots in line and save them.
#include "options/OptionsSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "slots/RunState.h"
#include "slots/SlotThreads.h"
#include "store/IniFile.h"
#include "store/OptionValues.h"
#include "store/OptionsFile.h"
#include "support/MemoryPasswordStore.h"
#include "support/MessageCapture.h"
#include "support/ProcessSettingsReset.h"
#include "support/ServerRecords.h"
#include "support/TempDataDir.h"

namespace {

// SetUp creates the data directory so that the settings file can be written there. Each test works
// on values and slotServer as OK would change them.
class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.dataDir()); }

    // The save callback counts its calls and records each slot switch as it stands at the moment
    // of saving. It returns 1 when the file was written and 0 otherwise, so tests can tell whether
    // switching happened before saving.
    std::function<int()> Save() {
        return [this] {
            ++saves;
            std::string error;
            slotsWhenSaved.clear();
            for (const auto& enabled : values.m_slotEnabled) slotsWhenSaved.push_back(enabled.load());
            return SaveOptionsFile(SettingsFilePath(), values, passwords, error) ? 1 : 0;
        };
    }
    // By default no work runs and there is no merge step, which is how most OK tests want it.
    OptionsApplied Apply(const OptionsSheet& sheet, bool workRunning = false, std::function<void()> merge = {}) {
        return sheet.Apply(values, slotServer, workRunning, merge, Save());
    }
    // Parses the file afresh on every call, so checks read exactly what the last save wrote.
    IniFile Written() const { return IniFile::Parse(ReadFile(SettingsFilePath())); }

    ProcessSettingsReset reset;
    TempDataDir dir;
    MemoryPasswordStore passwords;
    OptionValues values;
    SlotServerIndexes slotServer{};
    int saves = 0;
    std::vector<int> slotsWhenSaved;
};
}  // namespace

TEST_F(OptionsSheetTest, PagesAndCaption) {
    EXPECT_STREQ(OptionsSheet::kCaption, "Options...");
    const std::vector<std::string> titles{"News Servers", "Groups", "User Information", "Filters", "Advanced"};
    for (int page = 0; page < kOptionsPageCount; ++page) EXPECT_EQ(OptionsSheet::PageTitle(page), titles[page]);
}

TEST_F(OptionsSheetTest, LoadPutsTheActiveServersFirst) {
    values.SetServers({ServerNamed("a"), ServerNamed("b")});
    values.m_disabledServers = {ServerNamed("x", 1)};
    values.m_BaseDir = "/data/news";
    values.m_UserInfoName = "Jane";
    values.m_FilterWords = "mp3";
    values.m_UseThreads = 5;
    OptionsSheet sheet;
    sheet.Load(values);
    // Load gives the page one list, with the active servers first and the disabled ones after
    // them.
    EXPECT_EQ(Hosts(sheet.servers), (std::vector<std::string>{"a", "b", "x"}));
    EXPECT_EQ(sheet.baseDir, "/data/news");
    EXPECT_EQ(sheet.userInfo.name, "Jane");
    EXPECT_EQ(sheet.filter.words, "mp3");
    EXPECT_EQ(sheet.advanced.Value(AdvancedSettingsModel::IndexOf(AdvancedSetting::UseThreads)), 5);
}

TEST_F(OptionsSheetTest, OkSplitsTheServersInPageOrderAndResetsStaleSlotIndexes) {
    values.SetServers({ServerNamed("a"), ServerNamed("b"), ServerNamed("c")});
    // Indexes into the three active servers. OK must check each index against the new, shorter
    // list.
    slotServer[0] = 2;
    slotServer[1] = 1;
    slotServer[2] = 0;
    OptionsSheet sheet;
    sheet.Load(values);
    // A second argument of 1 marks a server as disabled. OK keeps the active ones in page order, a
    // then c, and the disabled ones, d then e.
    sheet.servers = {ServerNamed("d", 1), ServerNamed("a"), ServerNamed("e", 1), ServerNamed("c")};
    ASSERT_FALSE(sheet.CheckClose(values, false));
    EXPECT_TRUE(Apply(sheet).saved);

    EXPECT_EQ(Hosts(*values.Servers()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Hosts(values.m_disabledServers), (std::vector<std::string>{"d", "e"}));
    // Slot 0 pointed at index 2, which is past the two servers left, so it is reset to 0. Indexes
    // 1 and 0 are still in range and are kept.
    EXPECT_EQ(slotServer[0].load(), 0);  // past the two servers left
    EXPECT_EQ(slotServer[1].load(), 1);
    EXPECT_EQ(slotServer[2].load(), 0);
    // The file holds them the same way.
    EXPECT_EQ(*Written().Find("Newsservers", "Server0"), "a");
    EXPECT_EQ(*Written().Find("Newsservers", "Server2"), "d");
    EXPECT_EQ(*Written().Find("Newsservers", "Server2Disabled"), "1");
}

// UseThreads 3 switches slots 0 to 2 on and the rest off, whatever they were, before the file
// is written, so the file holds the new switches.
TEST_F(OptionsSheetTest, OkSwitchesTheSlotsBeforeTheSave) {
    // Slots start alternately off and on, so the switches OK sets differ from the old ones.
    for (int slot = 0; slot < kSlotCount; ++slot) values.m_slotEnabled[slot] = slot % 2;
    OptionsSheet sheet;
    sheet.Load(values);
    sheet.advanced.SetText(AdvancedSettingsModel::IndexOf(AdvancedSetting::UseThreads), "3");
    ASSERT_FALSE(sheet.CheckClose(values, false));
    const OptionsApplied applied = Apply(sheet);

    EXPECT_EQ(applied.slotRows, 3);
    EXPECT_TRUE(applied.slotsSwitched);
    EXPECT_TRUE(applied.saved);
    EXPECT_EQ(values.m_UseThreads, 3);
    std::vector<int> expected(kSlotCount, 0);
    expected[0] = expected[1] = expected[2] = 1;
    // slotsWhenSaved was captured inside the save, which shows the switches were set before the
    // file was written.
    EXPECT_EQ(slotsWhenSaved, expected);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(values.m_slotEnabled[slot].load(), expected[static_cast<size_t>(slot)]);
        EXPECT_EQ(Written().GetInt("UseThreads", "Thread" + std::to_string(slot), -1), expected[static_cast<size_t>(slot)]);
    }
    EXPECT_EQ(Written().GetInt("Advanced", "UseThreads", -1), 3);
}

TEST_F(OptionsSheetTest, OkCopiesEveryPage) {
    OptionsSheet sheet;
    sheet.Load(values);
    sheet.baseDir = "/data/downloads";
    sheet.userInfo.name = "Jane Doe";
    sheet.filter.use = 1;
    sheet.filter.words = "^\\[REQ\\]";
    sheet.filter.regularExpression = 1;
    sheet.advanced.SetChecked(AdvancedSettingsModel::IndexOf(AdvancedSetting::ShowGridLines), true);
    ASSERT_FALSE(sheet.CheckClose(values, false));
    const OptionsApplied applied = Apply(sheet);
    // The grid-line choice is returned in the result, alongside being stored, for the caller to
    // act on.
    EXPECT_EQ(applied.showGridLines, 1);
    EXPECT_EQ(values.m_BaseDir, "/data/downloads");
    EXPECT_EQ(values.m_UserInfoName, "Jane Doe");
    EXPECT_EQ(values.m_FilterUse, 1);
    EXPECT_EQ(values.m_FilterWords, "^\\[REQ\\]");
    EXPECT_EQ(values.m_UseRegExpFilter, 1);
    EXPECT_EQ(*Written().Find("UserInfo", "Name"), "Jane Doe");
    EXPECT_EQ(*Written().Find("Advanced", "BaseDir"), "/data/downloads");
    EXPECT_EQ(*Written().Find("Advanced", "ShowGridLines"), "1");
}

TEST_F(OptionsSheetTest, UseThreadsIsKeptWithinTheSlotsAtOk) {
    values.m_UseThreads = 50;  // never from the file, which keeps it in range too
    OptionsSheet sheet;
    sheet.Load(values);
    EXPECT_TRUE(sheet.CheckClose(values, false));  // the page refuses it ...
    EXPECT_EQ(Apply(sheet).slotRows, 20);          // ... and OK could never switch more than 20
    EXPECT_EQ(values.m_UseThreads, 20);
}

// The first page that refuses, in page order, keeps the sheet open on it.
TEST_F(OptionsSheetTest, CheckCloseReportsTheFirstPageThatRefuses) {
    MessageCapture messages;
    OptionsSheet sheet;
    sheet.Load(values);
    // Three pages are made to refuse at once: UseThreads 0, a regular expression with an unmatched
    // bracket, and a name with a line break.
    sheet.advanced.SetText(AdvancedSettingsModel::IndexOf(AdvancedSetting::UseThreads), "0");
    sheet.filter.words = "(mp3";
    sheet.filter.regularExpression = 1;
    sheet.userInfo.name = "a\nb";
    // Each round fixes the page that refused, so the next check reports the following page, in the
    // order User Information, Filters, Advanced.
    for (const int page : {kUserInfoPage, kFiltersPage, kAdvancedPage}) {
        const auto refusal = sheet.CheckClose(values, false);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->page, page);
        if (page == kUserInfoPage) sheet.userInfo.name = "ab";
        if (page == kFiltersPage) sheet.filter.words = "(mp3)";
        if (page == kAdvancedPage) {
            EXPECT_EQ(refusal->message, "Enter an integer between 1 and 20.");
        }
    }
    sheet.advanced.SetText(AdvancedSettingsModel::IndexOf(AdvancedSetting::UseThreads), "20");
    EXPECT_FALSE(sheet.CheckClose(values, false));
    // The regex error is shown only once. Checking therefore stops at the first refusing page and
    // does not look at later pages in the same round.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Regular expression:unmatched ()\n"});
}

TEST_F(OptionsSheetTest, CancelWritesNothing) {
    values.SetServers({ServerNamed("a")});
    values.m_UserInfoName = "Jane";
    OptionsSheet sheet;
    sheet.Load(values);
    sheet.servers = {ServerNamed("b")};
    sheet.baseDir = "/elsewhere";
    sheet.userInfo.name = "Joe";
    sheet.filter.words = "avi";
    sheet.advanced.SetText(AdvancedSettingsModel::IndexOf(AdvancedSetting::UseThreads), "2");
    // Cancel: the sheet is dropped without Apply.
    EXPECT_EQ(Hosts(*values.Servers()), std::vector<std::string>{"a"});
    EXPECT_EQ(values.m_UserInfoName, "Jane");
    EXPECT_EQ(values.m_BaseDir, "");
    EXPECT_EQ(values.m_FilterWords, "");
    // UseThreads keeps the value it had before the sheet was loaded.
    EXPECT_EQ(values.m_UseThreads, 8);
    // Save was never called, so no settings file exists.
    EXPECT_FALSE(FileExists(SettingsFilePath()));
}

TEST_F(OptionsSheetTest, OptionsDoNotOpenWhileASlotRuns) {
    SlotThreads threads;
    EXPECT_FALSE(OptionsSheet::OpenRefusal(threads));
    std::promise<void> release;
    // Slot 4 runs until the promise is set, so the refusal holds while it waits.
    ASSERT_TRUE(threads.Start(4, [done = release.get_future().share()] { done.wait(); }));
    EXPECT_EQ(OptionsSheet::OpenRefusal(threads), "Please stop all running tasks before changing options");
    release.set_value();
    // JoinAll makes sure the slot has ended before the refusal is checked again.
    threads.JoinAll();
    EXPECT_FALSE(OptionsSheet::OpenRefusal(threads));
}

// Edit Groups while work runs: the servers and the groups may change; a change of any value the
// workers read is refused, and the slot switches stay as the user set them.
TEST_F(OptionsSheetTest, WhileWorkRunsOnlyServersAndGroupsChange) {
    values.SetServers({ServerNamed("a"), ServerNamed("b")});
    values.m_UseThreads = 2;
    for (auto& enabled : values.m_slotEnabled) enabled = 1;
    slotServer[5] = 1;
    // A snapshot taken before Apply, standing for a worker's copy. It must still show both servers
    // after the list changes.
    const ServerListSnapshot heldByAWorker = values.Servers();

    OptionsSheet sheet;
    sheet.Load(values);
    sheet.userInfo.name = "changed";
    // While work runs, a changed name is refused on its own page with the running-tasks message.
    // The same sheet passes when nothing runs.
    auto refusal = sheet.CheckClose(values, true);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->page, kUserInfoPage);
    EXPECT_EQ(refusal->message, "Please stop all running tasks before changing options");
    EXPECT_FALSE(sheet.CheckClose(values, false));  // with nothing running it may change

    // While work runs, each of these pages refuses a change: the base directory on Groups, the
    // include mode on Filters and MaxHeaders on Advanced.
    for (const auto& [page, change] : std::vector<std::pair<int, std::function<void(OptionsSheet&)>>>{
             {kGroupsPage, [](OptionsSheet& s) { s.baseDir = "/x"; }},
             {kFiltersPage, [](OptionsSheet& s) { s.filter.include = FilterPageModel::kExclude; }},
             {kAdvancedPage, [](OptionsSheet& s) {
                  s.advanced.SetText(AdvancedSettingsModel::IndexOf(AdvancedSetting::MaxHeaders), "5");
              }}}) {
        OptionsSheet changed;
        changed.Load(values);
        change(changed);
        refusal = changed.CheckClose(values, true);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->page, page);
    }

    // Reloading discards the name change, so only the server list differs.
    sheet.Load(values);
    sheet.servers = {ServerNamed("b"), ServerNamed("a", 1)};
    ASSERT_FALSE(sheet.CheckClose(values, true));
    std::vector<std::string> order;
    // With work running, merge runs before save, no slot is switched and every slot stays on.
    // slotRows still reports the UseThreads value of 2.
    const OptionsApplied applied = sheet.Apply(values, slotServer, true, [&] { order.push_back("merge"); }, [&] {
        order.push_back("save");
        return Save()();
    });
    EXPECT_EQ(order, (std::vector<std::string>{"merge", "save"}));
    EXPECT_FALSE(applied.slotsSwitched);
    EXPECT_EQ(applied.slotRows, 2);
    for (const auto& enabled : values.m_slotEnabled) EXPECT_EQ(enabled.load(), 1);
    EXPECT_EQ(Hosts(*values.Servers()), std::vector<std::string>{"b"});
    // Slot 5 pointed at index 1, which is past the single active server b, so it is reset to 0.
    EXPECT_EQ(slotServer[5].load(), 0);
    EXPECT_EQ(Hosts(*heldByAWorker), (std::vector<std::string>{"a", "b"}));  // a snapshot, untouched
}
