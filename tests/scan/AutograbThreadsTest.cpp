// Autograb All against a fake news server, with pauses that do not sleep: each group is scanned,
// shown, and grabbed once its scan has ended; missing folders are made without a question and
// the AutoCreateDirs setting stays the user's; Stop ends a run without a grab; a second start is
// refused; with AutoScanOnly the scans that find no free slot wait in the queue.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCore.h"
#include "store/IniFile.h"
#include "store/OpenGroups.h"
#include "store/OptionsFile.h"
#include "store/ThreadSignalStack.h"
#include "support/FakeNntpServer.h"
#include "support/GroupRows.h"
#include "support/IdleSlots.h"
#include "support/MemoryPasswordStore.h"
#include "support/MessageCapture.h"
#include "support/RecordingUiPort.h"
#include "support/SampleEncoders.h"
#include "support/TempDataDir.h"

namespace {
using namespace std::chrono_literals;

class AutograbThreads : public testing::Test {
protected:
    AutograbThreads() {
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        core.settings.SetServers({entry});
        core.settings.m_BaseDir = temp.root() + "/downloads";
        core.settings.m_RetentionDays = 0;  // the posts carry a fixed date
        core.settings.m_ConnectionRetries = 1;
        core.settings.m_AutoCreateDirs = 0;  // the user wants to be asked; a question would be refused
        ui.setAnswer(Answer::No);
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < 2 ? 1 : 0;
        core.run.SetWaitHook([this](int slot, int64_t milliseconds) {
            if (slot >= 0) return;  // the slots' own pauses pass at once
            std::function<void(int64_t)> hook;
            {
                std::lock_guard guard(pauseLock);
                pauses.push_back(milliseconds);
                hook = onPause;
            }
            if (hook) hook(milliseconds);
        });
        EXPECT_EQ(core.OpenQueueAndLog(), 1);
    }
    ~AutograbThreads() override {
        core.run.StopAll();
        core.JoinAutograb();
        core.run.StopAndJoin();
        OpenGroups().Clear();
    }

    void Subscribe(const std::string& name) {
        server.AddGroup(name);
        auto group = std::make_shared<Group>();
        group->SetName(name);
        core.settings.m_subscribedGroups.push_back(group);
    }
    // A file of two yEnc parts posted to the group; its data are kept under its name.
    void PostFile(const std::string& groupName, const std::string& fileName) {
        const std::string data = RandomBytes(3000, static_cast<uint32_t>(files.size() + 7));
        files[groupName + "/" + fileName] = data;
        const auto parts = YencPost(data, fileName, 2000);
        for (size_t i = 0; i < parts.size(); ++i) {
            FakeArticle article;
            article.group = groupName;
            article.number = ++articleNumber;
            article.subject = "\"" + fileName + "\" yEnc (" + std::to_string(i + 1) + "/" + std::to_string(parts.size()) + ")";
            article.messageId = "<" + fileName + "." + std::to_string(i + 1) + "@autograb>";
            article.body = ServerText(parts[i]);
            server.AddArticle(std::move(article));
        }
    }

    // Starts Autograb and waits for its end (and, with `idleSlots`, for every slot thread's).
    void RunToEnd(bool idleSlots = true) {
        ASSERT_TRUE(core.StartAutograb());
        ASSERT_TRUE(core.WaitForAutograb(120s)) << "Autograb did not end";
        core.JoinAutograb();
        if (idleSlots) {
            ASSERT_TRUE(WaitForIdleSlots(core.run, 60s));
        }
    }

    std::vector<int64_t> Pauses() {
        std::lock_guard guard(pauseLock);
        return pauses;
    }
    void OnPause(std::function<void(int64_t)> hook) {
        std::lock_guard guard(pauseLock);
        onPause = std::move(hook);
    }
    std::string Downloaded(const std::string& groupName, const std::string& fileName) {
        const std::string path = core.settings.m_BaseDir + "/" + groupName + "/" + fileName;
        return FileExists(path) ? ReadFile(path) : std::string();
    }

    TempDataDir temp;
    MessageCapture messages;
    FakeNntpServer server;
    RecordingUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
    std::map<std::string, std::string> files;
    int64_t articleNumber = 0;
    std::mutex pauseLock;
    std::vector<int64_t> pauses;
    std::function<void(int64_t)> onPause;
};

// Holds slots busy, as running downloads would, until the object goes.
class BusySlots {
public:
    BusySlots(AppCore& core, int count) {
        for (int slot = 0; slot < count; ++slot) EXPECT_TRUE(core.run.m_slotThreads.Start(slot, [held = held] { held.wait(); }));
    }
    ~BusySlots() { release.set_value(); }

private:
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
};
}  // namespace

TEST_F(AutograbThreads, WithoutGroupsNothingIsScannedAndTheRunStaysSet) {
    core.settings.m_AutoCreateDirs = 1;
    RunToEnd();
    EXPECT_EQ(core.run.m_running.load(), 1);
    EXPECT_EQ(core.settings.m_AutoCreateDirs, 1);
    EXPECT_EQ(core.run.m_autograbRunning.load(), 0);
    EXPECT_TRUE(Pauses().empty());
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(ui.shownGroups().empty());
}

// The scan is slow (every reply waits) while Autograb's pauses pass at once: the rows it grabs
// are read only after the scan has ended, so every file is grabbed.
TEST_F(AutograbThreads, EachGroupIsShownAndGrabbedWhenItsScanHasEnded) {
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

TEST_F(AutograbThreads, ScanOnlyWithEverySlotBusyQueuesScanTasksAtTheTop) {
    core.settings.m_AutoScanOnly = 1;
    Attachment waiting;
    waiting.Id = waiting.filename = "waiting.bin";
    waiting.state = STATE_QUEUED;
    ASSERT_EQ(core.m_queue->AddAttachment(&waiting), 1);
    for (const std::string name : {"alt.one", "alt.two", "alt.three"}) Subscribe(name);
    {
        BusySlots busy(core, 2);
        RunToEnd(false);
        EXPECT_EQ(Pauses(), (std::vector<int64_t>{2000, 2000, 2000}));
    }
    std::vector<std::pair<std::string, int32_t>> queue;
    for (const auto& row : ListedRows(*core.m_queue)) queue.emplace_back(row.Id, row.state);
    EXPECT_EQ(queue, (std::vector<std::pair<std::string, int32_t>>{{"alt.three", STATE_SCANTASK},
                                                                   {"alt.two", STATE_SCANTASK},
                                                                   {"alt.one", STATE_SCANTASK},
                                                                   {"waiting.bin", STATE_QUEUED}}));
    EXPECT_TRUE(ui.shownGroups().empty());
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(AutograbThreads, StopInThePauseAfterTheScanGrabsNothing) {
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

TEST_F(AutograbThreads, SaveDuringTheRunKeepsTheUsersSetting) {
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

TEST_F(AutograbThreads, SecondStartIsRefusedWhileItRuns) {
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
