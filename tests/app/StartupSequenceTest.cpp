/*
 * Drives StartupSequence with steps that only record their names, and checks the order in which
 * the sequence calls them. ClaimInstance runs first: it takes the instance lock, hands the path
 * over when another instance holds the lock, and reports a lock that cannot be taken. Only a
 * FirstInstance claim goes on to Start. Start prepares the data, makes the window, imports and
 * registers, then runs the start-up dialogs, which the active-server and tips flags switch on or
 * off and which can be put off until the window is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/StartupSequence.h"

namespace {
// Steps that record their names in the order they ran.
struct Recorder {
    std::vector<std::string> calls;
    // Each default gives a plain first start; a test changes only the flag it is about before
    // calling Steps.
    InstanceLock::Result lock = InstanceLock::Result::Acquired;
    bool runningInstanceEnded = false;  // the running instance ended during the hand-over
    bool windowMade = true;
    bool activeServer = true;
    bool tips = true;

    StartupSequence::Steps Steps() {
        // note makes a step that only records the given name; the name is captured by pointer, so
        // it must outlive the step, as string literals do.
        auto note = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        StartupSequence::Steps steps;
        steps.takeInstanceLock = [this] {
            calls.push_back("lock");
            return lock;
        };
        steps.handOver = [this](const std::string& path) {
            calls.push_back("handOver " + path);
            // Returning true tells the sequence the running instance has gone, so this start
            // carries on as the first one.
            return runningInstanceEnded;
        };
        steps.reportLockFailure = note("lockFailure");
        steps.prepareDataFolder = note("dataFolder");
        steps.loadSettings = note("settings");
        steps.openDatabases = note("databases");
        steps.resumeQueue = note("resume");
        steps.makeTlsContext = note("tls");
        steps.createWindow = [this] {
            calls.push_back("window");
            return windowMade;
        };
        steps.resumeImports = note("resumeImports");
        steps.importNzb = [this](const std::string& path) { calls.push_back("import " + path); };
        steps.registerInstance = note("register");
        steps.offerCrashReport = note("crash");
        steps.hasActiveServer = [this] { return activeServer; };
        steps.firstTimeWizard = note("wizard");
        steps.showTips = [this] { return tips; };
        steps.tipOfTheDay = note("tip");
        return steps;
    }

    std::vector<std::string> Run(const std::string& path) {
        StartupSequence startup(Steps());
        // Start runs only for a FirstInstance claim; after a hand-over or a failure, only the
        // claim's own calls are recorded.
        if (startup.ClaimInstance(path) == StartupSequence::Claim::FirstInstance) startup.Start(path);
        return calls;
    }
};

using Calls = std::vector<std::string>;
}  // namespace

TEST(StartupSequence, FirstInstanceStartsInOrderAndRegistersAfterTheImport) {
    Recorder recorder;
    // register comes after the import, and the dialogs come last; the wizard is absent because a
    // server is active.
    EXPECT_EQ(recorder.Run("/d/x.nzb"), (Calls{"lock", "dataFolder", "settings", "databases", "resume", "tls", "window",
                                               "resumeImports", "import /d/x.nzb", "register", "crash", "tip"}));
}

TEST(StartupSequence, LaterStartHandsOverAndTouchesNothing) {
    Recorder recorder;
    recorder.lock = InstanceLock::Result::HeldByOther;
    StartupSequence startup(recorder.Steps());
    EXPECT_EQ(startup.ClaimInstance("/d/x.nzb"), StartupSequence::Claim::HandedOver);
    EXPECT_EQ(recorder.calls, (Calls{"lock", "handOver /d/x.nzb"}));
}

// A start while the running instance is closing: that one no longer takes files, and once it
// has ended this start holds the lock and opens the file itself.
TEST(StartupSequence, LaterStartTakesThePlaceOfAnInstanceThatEndedMeanwhile) {
    Recorder recorder;
    recorder.lock = InstanceLock::Result::HeldByOther;
    recorder.runningInstanceEnded = true;
    EXPECT_EQ(recorder.Run("/d/x.nzb"),
              (Calls{"lock", "handOver /d/x.nzb", "dataFolder", "settings", "databases", "resume", "tls", "window",
                     "resumeImports", "import /d/x.nzb", "register", "crash", "tip"}));
}

TEST(StartupSequence, LockThatCannotBeTakenEndsBeforeTheData) {
    Recorder recorder;
    recorder.lock = InstanceLock::Result::Failed;
    StartupSequence startup(recorder.Steps());
    // A lock that fails is reported and the sequence stops there: no data folder, settings or
    // databases are touched.
    EXPECT_EQ(startup.ClaimInstance(""), StartupSequence::Claim::Failed);
    EXPECT_EQ(recorder.calls, (Calls{"lock", "lockFailure"}));
}

TEST(StartupSequence, Decisions) {
    struct Case {
        std::string path;
        bool activeServer, tips, windowMade;
        Calls tail;  // what follows "window"
    };
    // No active server adds the wizard before the tip, tips off drop the tip, and a window that
    // cannot be made ends Start right after "window", even with a path to import.
    const Case cases[] = {
        {"", true, true, true, {"resumeImports", "register", "crash", "tip"}},
        {"", false, true, true, {"resumeImports", "register", "crash", "wizard", "tip"}},
        {"", false, false, true, {"resumeImports", "register", "crash", "wizard"}},
        {"", true, false, true, {"resumeImports", "register", "crash"}},
        {"/x.nzb", true, false, false, {}},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        recorder.activeServer = c.activeServer;
        recorder.tips = c.tips;
        recorder.windowMade = c.windowMade;
        StartupSequence startup(recorder.Steps());
        ASSERT_EQ(startup.ClaimInstance(c.path), StartupSequence::Claim::FirstInstance);
        // Start's result is whether the window was made.
        EXPECT_EQ(startup.Start(c.path), c.windowMade);
        const auto window = std::find(recorder.calls.begin(), recorder.calls.end(), "window");
        ASSERT_NE(window, recorder.calls.end());
        EXPECT_EQ(Calls(window + 1, recorder.calls.end()), c.tail);
    }
}

// The start-up dialogs wait until the window is on screen; they still run after the sequence
// object itself has gone (OnInit has returned by then).
TEST(StartupSequence, StartDialogsWaitUntilTheWindowIsShown) {
    Recorder recorder;
    recorder.activeServer = false;
    // dialogs receives the put-off callback and must stay callable after the steps and the
    // sequence are destroyed at the closing brace.
    std::function<void()> dialogs;
    {
        StartupSequence::Steps steps = recorder.Steps();
        // Without whenWindowShown the dialogs run at once, as in the tests above; with it, Start
        // passes them to this step instead of running them.
        steps.whenWindowShown = [&](std::function<void()> shown) {
            recorder.calls.push_back("wait");
            dialogs = std::move(shown);
        };
        StartupSequence startup(std::move(steps));
        // Start is called without ClaimInstance here, so the recorded calls begin at dataFolder.
        ASSERT_TRUE(startup.Start(""));
    }
    EXPECT_EQ(recorder.calls,
              (Calls{"dataFolder", "settings", "databases", "resume", "tls", "window", "resumeImports", "register", "wait"}));
    ASSERT_TRUE(dialogs);
    dialogs();
    // Running the callback later gives the three dialogs in their usual order.
    EXPECT_EQ(Calls(recorder.calls.end() - 3, recorder.calls.end()), (Calls{"crash", "wizard", "tip"}));
}
