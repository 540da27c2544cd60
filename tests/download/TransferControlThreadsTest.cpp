// Pause and Stop over running downloads: paused workers wait at the gate without receiving,
// keep their connections and go on after Resume; Stop while paused ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "DownloadFixture.h"
#include "download/TransferControl.h"

namespace {
class TransferControlThreads : public DownloadFixture {
protected:
    TransferControlThreads() {
        UseSlots(2);
        FakeConnectionScript slow;
        slow.replyDelayMs = 5;  // each part takes a moment: the pause finds both slots mid-file
        server.SetDefaultScript(slow);
        first = Queue("first.bin", 40);
        second = Queue("second.bin", 40);
    }

    // Until both connections have fetched a part (both slots are mid-download).
    void WaitUntilBothDownload() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            int downloading = 0;
            for (const auto& session : server.Commands())
                if (std::any_of(session.begin(), session.end(), [](const std::string& command) {
                        return command.rfind("BODY ", 0) == 0;
                    }))
                    ++downloading;
            if (downloading == 2) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        FAIL() << "the two slots did not start";
    }
    void WaitUntilBothWaitAtTheGate() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (core.run.m_paused.Waiting() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(core.run.m_paused.Waiting(), 2);
    }
    int64_t BytesCounted() {
        int64_t bytes = 0;
        for (const auto& counter : core.run.m_slotBytes) bytes += counter.value.load();
        return bytes;
    }
    size_t CommandsSent() {
        size_t commands = 0;
        for (const auto& session : server.Commands()) commands += session.size();
        return commands;
    }

    TransferControl control{core.run};
    Attachment first, second;
};
}  // namespace

TEST_F(TransferControlThreads, NothingArrivesWhilePausedAndTheFilesCompleteAfterResume) {
    core.StartDownloadThreads();
    WaitUntilBothDownload();
    control.OnPause();
    EXPECT_TRUE(control.Paused());
    WaitUntilBothWaitAtTheGate();
    EXPECT_EQ(core.run.m_slotText[0].Get(), TransferControl::kPausedText);
    EXPECT_EQ(core.run.m_slotText[1].Get(), TransferControl::kPausedText);

    const int64_t bytes = BytesCounted();
    const size_t commands = CommandsSent();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(BytesCounted(), bytes);
    EXPECT_EQ(CommandsSent(), commands);
    EXPECT_EQ(server.Connections(), 2);  // the connections stay open
    EXPECT_TRUE(core.run.m_slotThreads.AnyBusy());

    control.OnPause();
    EXPECT_FALSE(control.Paused());
    WaitForSlots();
    EXPECT_EQ(server.Connections(), 2);  // went on over the same connections
    EXPECT_TRUE(Downloaded("first.bin") == files["first.bin"]);
    EXPECT_TRUE(Downloaded("second.bin") == files["second.bin"]);
    EXPECT_EQ(LoggedState(first.Id), STATE_DOWNLOADED);
    EXPECT_EQ(LoggedState(second.Id), STATE_DOWNLOADED);
}

TEST_F(TransferControlThreads, StopWhilePausedOpensTheGateAndEndsBothThreads) {
    core.StartDownloadThreads();
    WaitUntilBothDownload();
    control.OnPause();
    WaitUntilBothWaitAtTheGate();

    control.OnStop();
    EXPECT_FALSE(control.Paused());
    EXPECT_EQ(core.run.m_running.load(), 0);
    WaitForSlots();
    EXPECT_EQ(core.run.m_paused.Waiting(), 0);
    EXPECT_EQ(core.run.m_avgSpeed.load(), 0);
    // Neither file was finished: the stop came mid-file.
    EXPECT_NE(LoggedState(first.Id), STATE_DOWNLOADED);
    EXPECT_NE(LoggedState(second.Id), STATE_DOWNLOADED);
}

// Pausing with no slot busy only flips the flag; no slot shows "Paused...".
TEST_F(TransferControlThreads, PauseWithNoBusySlotOnlyFlipsTheFlag) {
    core.run.m_slotText[0].Set("Ready...");
    control.OnPause();
    EXPECT_TRUE(control.Paused());
    EXPECT_EQ(core.run.m_slotText[0].Get(), "Ready...");
    control.OnPause();
    EXPECT_FALSE(control.Paused());
}
