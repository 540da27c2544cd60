// "Shutdown when finished": the close comes first, the power-off command only after a close
// that finished; a refused or unfinished close or a refused power-off leaves the computer on
// and tells the user. The command runner is always a stand-in here.
#include <gtest/gtest.h>

#include "app/CommandRunner.h"
#include "app/ShutdownWhenFinished.h"
#include "support/RecordingUiPort.h"

namespace {
class ShutdownWhenFinishedTest : public testing::Test {
protected:
    ShutdownWhenFinishedTest() {
        ui.onRequestClose = [this] { events.push_back("close"); };
    }
    CommandRunner Runner(CommandResult result) {
        return [this, result](const std::vector<std::string>& argv) {
            std::string line;
            for (const auto& argument : argv) line += (line.empty() ? "" : " ") + argument;
            events.push_back(line);
            return result;
        };
    }

    RecordingUiPort ui;
    std::atomic<int> box{1};
    bool otherWork = false;
    std::vector<std::string> events;
};
}  // namespace

TEST_F(ShutdownWhenFinishedTest, TheCloseRunsBeforeThePowerOffCommand) {
    ShutdownWhenFinished shutdown(ui, box, [this] { return otherWork; }, Runner({0, ""}));
    shutdown.OnGrabFinished();
    EXPECT_TRUE(shutdown.Requested());
    EXPECT_EQ(events, std::vector<std::string>{"close"});  // nothing is run before the close ends
    shutdown.AfterClose(CloseSequence::Outcome::Closed, true);
    EXPECT_EQ(events, (std::vector<std::string>{"close", "systemctl poweroff"}));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(shutdown.Requested());
}

TEST_F(ShutdownWhenFinishedTest, ARefusedOrUnfinishedCloseRunsNoCommandAndTellsTheUser) {
    struct Case {
        CloseSequence::Outcome outcome;
        bool saved;
        const char* told;
    };
    const Case cases[] = {
        {CloseSequence::Outcome::Cancelled, true, ShutdownWhenFinished::kNotClosed},
        {CloseSequence::Outcome::ClosedWithThreadsRunning, true, ShutdownWhenFinished::kCloseIncomplete},
        {CloseSequence::Outcome::Closed, false, ShutdownWhenFinished::kCloseIncomplete},
    };
    for (const Case& c : cases) {
        RecordingUiPort port;
        events.clear();
        ShutdownWhenFinished shutdown(port, box, {}, Runner({0, ""}));
        shutdown.OnGrabFinished();
        shutdown.AfterClose(c.outcome, c.saved);
        EXPECT_TRUE(events.empty()) << c.told;
        ASSERT_EQ(port.messages().size(), 1u);
        EXPECT_NE(port.messages()[0].find(c.told), std::string::npos) << port.messages()[0];
    }
}

TEST_F(ShutdownWhenFinishedTest, ARefusedPowerOffIsReportedWithWhatSystemctlSaid) {
    ShutdownWhenFinished shutdown(ui, box, {}, Runner({1, "Access denied\n"}));
    shutdown.OnGrabFinished();
    shutdown.AfterClose(CloseSequence::Outcome::Closed, true);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].find(ShutdownWhenFinished::kRefused), std::string::npos);
    EXPECT_NE(ui.messages()[0].find("Access denied"), std::string::npos);
}

TEST_F(ShutdownWhenFinishedTest, NoCloseWhenTheBoxIsOffOrOtherWorkRuns) {
    ShutdownWhenFinished shutdown(ui, box, [this] { return otherWork; }, Runner({0, ""}));
    box = 0;
    shutdown.OnGrabFinished();
    box = 1;
    otherWork = true;
    shutdown.OnGrabFinished();
    EXPECT_EQ(ui.closeRequests(), 0);
    // A close the user made himself is no shutdown's close.
    shutdown.AfterClose(CloseSequence::Outcome::Closed, true);
    EXPECT_TRUE(events.empty());
}

TEST_F(ShutdownWhenFinishedTest, ThePowerOffIsOneArgumentVectorWithoutShellOrSudo) {
    EXPECT_EQ(ShutdownWhenFinished::PowerOffCommand(), (std::vector<std::string>{"systemctl", "poweroff"}));
}

// The runner itself: the status and the output of a program started with an argument vector;
// an argument with shell characters stays one argument.
TEST(CommandRunner, RunsAnArgumentVectorAndReadsStatusAndOutput) {
    const CommandResult said = RunCommand({"printf", "%s|", "a b; echo no", "$HOME"});
    EXPECT_EQ(said.status, 0);
    EXPECT_EQ(said.output, "a b; echo no|$HOME|");
    EXPECT_EQ(RunCommand({"false"}).status, 1);
    EXPECT_EQ(RunCommand({"/nonexistent/morlavintex-no-such-program"}).status, -1);
    EXPECT_EQ(RunCommand({}).status, -1);
}
