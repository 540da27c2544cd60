// Autograb All against a fake news server, with pauses that do not sleep, built from the slots'
// parts: without groups nothing is scanned and the run stays set; with AutoScanOnly the scans
// that find no free slot wait in the queue.
#include "scan/Autograb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "ScanFixture.h"
#include "store/OpenGroups.h"
#include "support/GroupRows.h"
#include "support/IdleSlots.h"
#include "support/SlotWork.h"

namespace {
using namespace std::chrono_literals;

class AutograbThreads : public AutograbServer {
protected:
    AutograbThreads() {
        Configure(work.options, work.run, work.ui);
        EXPECT_EQ(work.OpenQueueAndLog(), 1);
    }
    ~AutograbThreads() override {
        work.run.StopAll();
        autograb.Join();
        work.run.StopAndJoin();
        OpenGroups().Clear();
    }

    void Subscribe(const std::string& name) { work.options.m_subscribedGroups.push_back(ServedGroup(name)); }

    // Starts Autograb and waits for its end (and, with `idleSlots`, for every slot thread's).
    void RunToEnd(bool idleSlots = true) {
        ASSERT_TRUE(autograb.Start(work.options.m_subscribedGroups));
        ASSERT_TRUE(autograb.WaitEnded(120s)) << "Autograb did not end";
        autograb.Join();
        if (idleSlots) {
            ASSERT_TRUE(WaitForIdleSlots(work.run, 60s));
        }
    }

    SlotWork work;
    // A grab starts the download threads without opening the files.
    Autograb autograb{work.run, work.options, work.ui, work.directories, work.scan,
                      [this](ListSelection selection) { work.StartDownload(std::move(selection), false); }};
};

// Holds slots busy, as running downloads would, until the object goes.
class HeldSlots {
public:
    HeldSlots(RunState& run, int count) {
        for (int slot = 0; slot < count; ++slot) EXPECT_TRUE(run.m_slotThreads.Start(slot, [held = held] { held.wait(); }));
    }
    ~HeldSlots() { release.set_value(); }

private:
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
};
}  // namespace

TEST_F(AutograbThreads, WithoutGroupsNothingIsScannedAndTheRunStaysSet) {
    work.options.m_AutoCreateDirs = 1;
    RunToEnd();
    EXPECT_EQ(work.run.m_running.load(), 1);
    EXPECT_EQ(work.options.m_AutoCreateDirs, 1);
    EXPECT_EQ(work.run.m_autograbRunning.load(), 0);
    EXPECT_TRUE(Pauses().empty());
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(work.ui.shownGroups().empty());
}

TEST_F(AutograbThreads, ScanOnlyWithEverySlotBusyQueuesScanTasksAtTheTop) {
    work.options.m_AutoScanOnly = 1;
    Attachment waiting;
    waiting.Id = waiting.filename = "waiting.bin";
    waiting.state = STATE_QUEUED;
    ASSERT_EQ(work.queue->AddAttachment(&waiting), 1);
    for (const std::string name : {"alt.one", "alt.two", "alt.three"}) Subscribe(name);
    {
        HeldSlots busy(work.run, 2);
        RunToEnd(false);
        EXPECT_EQ(Pauses(), (std::vector<int64_t>{2000, 2000, 2000}));
    }
    std::vector<std::pair<std::string, int32_t>> queue;
    for (const auto& row : ListedRows(*work.queue)) queue.emplace_back(row.Id, row.state);
    EXPECT_EQ(queue, (std::vector<std::pair<std::string, int32_t>>{{"alt.three", STATE_SCANTASK},
                                                                   {"alt.two", STATE_SCANTASK},
                                                                   {"alt.one", STATE_SCANTASK},
                                                                   {"waiting.bin", STATE_QUEUED}}));
    EXPECT_TRUE(work.ui.shownGroups().empty());
    EXPECT_EQ(server.Connections(), 0);
}

// A server may list names that begin with a dot: the scan and the grab keep the group's name on
// the wire, and its database and download folder are named through the sanitiser, not hidden.
TEST_F(AutograbThreads, GroupsWhoseNamesBeginWithADotGetFilesAndFoldersThatAreNotHidden) {
    const std::pair<std::string, std::string> groups[] = {{".hidden", "_hidden"}, {"..dots", "__dots"}};
    for (const auto& [name, folder] : groups) {
        Subscribe(name);
        PostFile(name, folder + ".bin");
    }
    RunToEnd();

    std::vector<std::string> selected;
    for (const auto& connection : server.Commands())
        for (const auto& command : connection)
            if (command.rfind("GROUP ", 0) == 0) selected.push_back(command);
    for (const auto& [name, folder] : groups) {
        EXPECT_NE(std::find(selected.begin(), selected.end(), "GROUP " + name), selected.end()) << name;
        EXPECT_TRUE(FileExists(temp.dataDir() + folder + ".db")) << name;
        const std::string downloaded = BaseDir() + "/" + folder + "/" + folder + ".bin";
        EXPECT_TRUE(FileExists(downloaded) && ReadFile(downloaded) == files[name + "/" + folder + ".bin"]) << name;
    }
    for (const auto& entry : FileNamesIn(temp.dataDir())) EXPECT_NE(entry[0], '.') << entry;
    EXPECT_EQ(FileNamesIn(BaseDir()), (std::vector<std::string>{"__dots", "_hidden"}));
}
