// The hub while Autograb All runs, against a fake news server with pauses that do not sleep:
// each group is scanned, shown and grabbed once its scan has ended, and the step after the last
// grab finds no work running; Autograb counts as work, so a second start is refused and the
// commands that wait for work stay disabled; Stop ends a run without a grab; a save during the
// run keeps the user's AutoCreateDirs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCore.h"
#include "scan/ScanFixture.h"
#include "store/IniFile.h"
#include "store/OpenGroups.h"
#include "store/OptionsFile.h"
#include "support/GroupRows.h"
#include "support/IdleSlots.h"
#include "support/MemoryPasswordStore.h"
#include "support/RecordingUiPort.h"
#include "threads/ThreadSignalStack.h"

namespace {
using namespace std::chrono_literals;

class CoreAutograbThreads : public AutograbServer {
protected:
    CoreAutograbThreads() {
        Configure(core.settings, core.run, ui);
        EXPECT_EQ(core.OpenQueueAndLog(), 1);
    }
    ~CoreAutograbThreads() override {
        core.run.StopAll();
        core.JoinAutograb();
        core.run.StopAndJoin();
        OpenGroups().Clear();
    }

    void Subscribe(const std::string& name) { core.settings.m_subscribedGroups.push_back(ServedGroup(name)); }

    // Starts Autograb and waits for its end (and, with `idleSlots`, for every slot thread's).
    void RunToEnd(bool idleSlots = true) {
        ASSERT_TRUE(core.StartAutograb());
        ASSERT_TRUE(core.WaitForAutograb(120s)) << "Autograb did not end";
        core.JoinAutograb();
        if (idleSlots) {
            ASSERT_TRUE(WaitForIdleSlots(core.run, 60s));
        }
    }

    RecordingUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
};
}  // namespace

// The scan is slow (every reply waits) while Autograb's pauses pass at once: the rows it grabs
// are read only after the scan has ended, so every file is grabbed.
TEST_F(CoreAutograbThreads, EachGroupIsShownAndGrabbedWhenItsScanHasEnded) {
    FakeConnectionScript slow;
    slow.replyDelayMs = 150;
    server.SetDefaultScript(slow);
    for (const std::string name : {"alt.binaries.first", "alt.binaries.second"}) {
        Subscribe(name);
        PostFile(name, name.substr(13) + "-a.bin");
        PostFile(name, name.substr(13) + "-b.bin");
    }

    // The step after the last grab (the shutdown when finished) comes once, after the last
    // group, when Autograb no longer counts as running work.
    // Autograb's thread, like every worker, runs on a signal stack of its own.
    std::vector<std::pair<size_t, bool>> afterGrab;  // groups shown by then, work running
    bool signalStack = false;
    core.SetAfterAutograb([&] {
        afterGrab.emplace_back(ui.shownGroups().size(), core.WorkIsRunning());
        signalStack = ThreadSignalStack::Registered();
    });

    RunToEnd();

    EXPECT_EQ(afterGrab, (std::vector<std::pair<size_t, bool>>{{4, false}}));
    EXPECT_TRUE(signalStack);
    EXPECT_EQ(ui.shownGroups(), (std::vector<std::string>{"alt.binaries.first", "alt.binaries.first selected",
                                                          "alt.binaries.second", "alt.binaries.second selected"}));
    EXPECT_TRUE(ui.questions().empty()) << ui.questions().front();
    EXPECT_EQ(core.settings.m_AutoCreateDirs, 0);
    for (const auto& [key, data] : files) {
        const size_t slash = key.find('/');
        EXPECT_TRUE(Downloaded(key.substr(0, slash), key.substr(slash + 1)) == data) << key;
    }
    const auto logged = ListedRows(*core.m_log);
    EXPECT_EQ(logged.size(), files.size());
    for (const auto& row : logged) EXPECT_EQ(row.state, STATE_DOWNLOADED) << row.Id;
    EXPECT_EQ(Pauses(), (std::vector<int64_t>{2000, 1000, 1000, 1000, 2000, 1000, 1000, 1000}));
    EXPECT_EQ(core.run.m_running.load(), 1);
    EXPECT_FALSE(core.WorkIsRunning());
}

TEST_F(CoreAutograbThreads, StopInThePauseAfterTheScanGrabsNothing) {
    Subscribe("alt.binaries.first");
    Subscribe("alt.binaries.second");
    PostFile("alt.binaries.first", "kept.bin");
    OnPause([this](int64_t milliseconds) {
        if (milliseconds == 2000) core.run.StopAll();
    });
    int afterGrab = 0;
    core.SetAfterAutograb([&afterGrab] { ++afterGrab; });

    RunToEnd();

    EXPECT_EQ(afterGrab, 0);  // a stopped run leaves the computer on

    EXPECT_EQ(core.run.m_autograbRunning.load(), 0);
    EXPECT_FALSE(core.WorkIsRunning());
    EXPECT_EQ(core.run.m_running.load(), 0);
    EXPECT_EQ(Pauses(), std::vector<int64_t>{2000});
    EXPECT_TRUE(ListedRows(*core.m_queue).empty());
    EXPECT_TRUE(ListedRows(*core.m_log).empty());
    EXPECT_EQ(ui.shownGroups(), std::vector<std::string>{"alt.binaries.first"});
    EXPECT_EQ(core.settings.m_subscribedGroups[1]->lastscanned.load(), 0);  // the second group was not scanned
}

TEST_F(CoreAutograbThreads, SaveDuringTheRunKeepsTheUsersSetting) {
    Subscribe("alt.binaries.first");
    PostFile("alt.binaries.first", "saved.bin");
    OnPause([this](int64_t milliseconds) {
        if (milliseconds == 2000) {
            EXPECT_EQ(core.SaveOptions(), 1);
        }
    });

    RunToEnd();

    const IniFile saved = IniFile::Parse(ReadFile(SettingsFilePath()));
    EXPECT_EQ(saved.GetInt("Advanced", "AutoCreateDirs", -1), 0);
    EXPECT_TRUE(Downloaded("alt.binaries.first", "saved.bin") == files["alt.binaries.first/saved.bin"]);
    EXPECT_TRUE(ui.questions().empty());
}

TEST_F(CoreAutograbThreads, SecondStartIsRefusedWhileItRuns) {
    Subscribe("alt.binaries.first");
    std::promise<void> tried;
    std::shared_future<void> triedOnce = tried.get_future().share();
    // Between the scan's end and the grab no slot thread runs, and Autograb alone is work.
    int steps = 0;
    bool slotBusy = true, workRunning = false;
    OnPause([&, triedOnce](int64_t milliseconds) {
        if (milliseconds == 2000) triedOnce.wait();
        if (milliseconds == 1000 && ++steps == 2) {
            slotBusy = core.run.m_slotThreads.AnyBusy();
            workRunning = core.WorkIsRunning();
        }
    });
    ASSERT_FALSE(core.WorkIsRunning());
    ASSERT_TRUE(core.StartAutograb());
    EXPECT_FALSE(core.StartAutograb());
    EXPECT_EQ(core.run.m_autograbRunning.load(), 1);
    EXPECT_TRUE(core.WorkIsRunning());  // the command is disabled
    tried.set_value();
    ASSERT_TRUE(core.WaitForAutograb(120s));
    core.JoinAutograb();
    ASSERT_TRUE(WaitForIdleSlots(core.run, 60s));
    EXPECT_FALSE(core.WorkIsRunning());
    EXPECT_EQ(Pauses(), (std::vector<int64_t>{2000, 1000, 1000, 1000}));
    EXPECT_FALSE(slotBusy);
    EXPECT_TRUE(workRunning);
}
