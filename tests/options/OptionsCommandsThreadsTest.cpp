// Options and Edit Groups on the program's hub: the sheet refuses to open while work runs, and
// the groups page's OK merges the subscribed groups while scans and lookups go on.
#include "options/OptionsCommands.h"

#include <atomic>
#include <future>
#include <thread>

#include "app/CoreFixture.h"
#include "store/DataDir.h"
#include "store/OpenGroups.h"
#include "store/OptionsFile.h"
#include "support/MemoryPasswordStore.h"

namespace {
class OptionsCommandsThreads : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        base = dir.root() + "/downloads";
        core.settings.m_BaseDir = base;
    }
    // Holds a slot busy until the returned promise is set; the work holds `group` meanwhile.
    std::promise<void> BusySlot(int slot, std::shared_ptr<Group> group = nullptr) {
        std::promise<void> release;
        EXPECT_TRUE(core.run.m_slotThreads.Start(slot, [held = release.get_future().share(), group] { held.wait(); }));
        return release;
    }
    // The page shown, with `name`'s tick toggled.
    std::unique_ptr<GroupsPageModel> PageWithToggled(const std::string& name) {
        auto page = commands.MakeGroupsPage(GroupsPageModel::Use::Full);
        EXPECT_TRUE(commands.InitGroupsPage(*page));
        page->SetSearch(name);
        EXPECT_EQ(page->ToggleRow(0).result, GroupsPageModel::Toggle::Result::Toggled);
        page->SetSearch("");
        return page;
    }

    std::string base;
    OptionsCommands commands{OptionsContext::Of(core)};
};
}  // namespace

TEST_F(OptionsCommandsThreads, OptionsDoNotOpenWhileWorkRuns) {
    EXPECT_EQ(commands.OpenRefusal(), std::nullopt);
    auto slot = BusySlot(3);
    EXPECT_EQ(commands.OpenRefusal(), "Please stop all running tasks before changing options");
    slot.set_value();
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(10)));

    std::promise<void> release;
    core.m_background.Post(nullptr, [held = release.get_future().share()] { held.wait(); });
    EXPECT_EQ(commands.OpenRefusal(), "Please stop all running tasks before changing options");
    release.set_value();
    WaitForWork();
    EXPECT_EQ(commands.OpenRefusal(), std::nullopt);
}

TEST_F(OptionsCommandsThreads, AnUntickedGroupIsClosedAsBackgroundWork) {
    auto kept = Subscribed("alt.binaries.kept");
    auto gone = Subscribed("alt.binaries.gone");
    kept->SetSortColumn("bytes");
    auto page = PageWithToggled("alt.binaries.gone");

    const auto removed = commands.CommitGroups(*page, false);
    EXPECT_EQ(removed, std::vector<std::shared_ptr<Group>>{gone});
    EXPECT_EQ(core.settings.m_subscribedGroups, std::vector<std::shared_ptr<Group>>{kept});
    EXPECT_EQ(kept->SortColumn(), "bytes");
    EXPECT_EQ(OpenGroups().Find("alt.binaries.gone"), nullptr);
    EXPECT_EQ(core.FindGroup("alt.binaries.gone"), nullptr);
    WaitForWork();
    EXPECT_FALSE(gone->IsOpen());
    EXPECT_TRUE(kept->IsOpen());
    EXPECT_TRUE(FileExists(gone->Path())) << "unsubscribing keeps the group's headers on disk";
}

// Edit Groups while a scan writes into a group that the user unticks: the scan keeps an open
// group to the end, and the group closes when the scan lets it go.
TEST_F(OptionsCommandsThreads, AGroupUntickedDuringAScanStaysOpenForTheScan) {
    auto scanned = Subscribed("alt.binaries.scanned");
    std::weak_ptr<Group> watch = scanned;
    auto slot = BusySlot(2, scanned);
    auto page = PageWithToggled("alt.binaries.scanned");

    commands.CommitGroups(*page, false);
    EXPECT_TRUE(core.settings.m_subscribedGroups.empty());
    WaitForWork();
    ASSERT_TRUE(scanned->IsOpen()) << "closed under a running scan";
    StoreFile(*scanned, "late.bin", 1);  // the scan goes on storing
    EXPECT_EQ(scanned->Count(), 1);

    scanned.reset();
    page.reset();
    slot.set_value();
    ASSERT_TRUE(core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(10)));
    core.run.m_slotThreads.JoinAll();
    OpenGroups().Clear();
    EXPECT_TRUE(watch.expired()) << "the last holder let it go";
}

TEST_F(OptionsCommandsThreads, WorkersLookGroupsUpWhileTheGroupsAreMerged) {
    for (int i = 0; i < 4; ++i) Subscribed("alt.binaries.g" + std::to_string(i));
    std::atomic<bool> stop{false};
    std::atomic<int64_t> lookups{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&, w] {
            while (!stop.load(std::memory_order_relaxed)) {
                // What the queue loop and the NZB import do for every file.
                core.GetDownloadDir("alt.binaries.g" + std::to_string(w));
                lookups.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    while (lookups.load() == 0) std::this_thread::yield();
    for (int round = 0; round < 8; ++round) {
        auto page = PageWithToggled("alt.binaries.g" + std::to_string(round % 4));
        commands.CommitGroups(*page, false);
    }
    stop = true;
    for (auto& worker : workers) worker.join();
    WaitForWork();
    EXPECT_EQ(core.settings.m_subscribedGroups.size(), 4u);  // every group ticked off and on again
}

// Work that starts after OK's checks (a Grab At timer, a file from a later start) keeps what the
// workers read; the servers and the groups still change.
TEST_F(OptionsCommandsThreads, WorkStartedAfterTheChecksKeepsTheWorkersSettings) {
    ASSERT_TRUE(EnsureDataDir());
    core.settings.m_UseThreads = 8;
    OptionsSheet sheet;
    sheet.Load(core.settings);
    sheet.advanced.SetText(AdvancedSettingsModel::IndexOf(AdvancedSetting::UseThreads), "3");
    Newsserver server;
    server.host = "news.example";
    sheet.servers = {server};
    ASSERT_EQ(commands.CheckClose(sheet), std::nullopt);

    auto slot = BusySlot(5);
    int saves = 0;
    const OptionsApplied applied = commands.Apply(sheet, nullptr, {}, [&] {
        ++saves;
        return core.SaveOptions();
    });
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Please stop all running tasks before changing options"});
    EXPECT_EQ(core.settings.m_UseThreads, 8);
    EXPECT_FALSE(applied.slotsSwitched);
    ASSERT_EQ(core.settings.Servers()->size(), 1u);
    EXPECT_EQ(core.settings.Servers()->front().host, "news.example");
    EXPECT_EQ(saves, 1);
    slot.set_value();
}

TEST_F(OptionsCommandsThreads, OkAsksAboutANewBaseDirectory) {
    auto group = Subscribed("alt.binaries.moved");
    group->SetDownloadDir("/old/place/");
    ASSERT_TRUE(EnsureDataDir());
    auto page = commands.MakeGroupsPage(GroupsPageModel::Use::Full);
    ASSERT_TRUE(commands.InitGroupsPage(*page));
    const std::string moved = dir.root() + "/moved";
    page->SetBaseDir(moved);
    OptionsSheet sheet;
    sheet.Load(core.settings);
    sheet.baseDir = moved;
    std::vector<std::string> asked;
    commands.Apply(sheet, page.get(), [&](const std::string& question) {
        asked.push_back(question);
        return true;
    }, [&] { return core.SaveOptions(); });
    EXPECT_EQ(asked, std::vector<std::string>{"Update groups with new base download dir:\n" + moved});
    EXPECT_EQ(core.settings.m_BaseDir, moved);
    ASSERT_EQ(core.settings.m_subscribedGroups.size(), 1u);
    EXPECT_EQ(core.settings.m_subscribedGroups[0], group);
    EXPECT_EQ(group->DownloadDir(), moved + "/alt.binaries.moved/");
}

// The wizard's Finish saves at once: a crash right after it keeps the server found, the groups
// ticked and the base download directory, as the settings file then holds them.
TEST_F(OptionsCommandsThreads, WizardFinishSavesTheSettingsAtOnce) {
    ASSERT_TRUE(EnsureDataDir());
    Subscribed("alt.binaries.games");  // merged when the selection page was left
    Newsserver found;
    found.host = "news.example.net";
    EXPECT_EQ(commands.FinishWizard({{found}, dir.root() + "/chosen/"}, [&] { return core.SaveOptions(); }), 1);

    OptionValues saved;
    MemoryPasswordStore passwords;
    LoadOptionsFile(SettingsFilePath(), saved, passwords);
    ASSERT_EQ(saved.Servers()->size(), 1u);
    EXPECT_EQ(saved.Servers()->front().host, "news.example.net");
    ASSERT_EQ(saved.m_subscribedGroups.size(), 1u);
    EXPECT_EQ(saved.m_subscribedGroups[0]->Name(), "alt.binaries.games");
    EXPECT_EQ(saved.m_BaseDir, dir.root() + "/chosen/");
}
