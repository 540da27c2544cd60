// The desktop side of the real program on a virtual display: the Tip of the Day at start-up,
// the start-up dialogs above the main window, the About box, the crash report's question,
// minimising with and without a tray, and the close that a termination signal runs (also with a
// message box or a folder picker open, and with NZB files still to import). Each takes a
// screenshot into the build folder.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GuiSession.h"
#include "InnServer.h"
#include "dialogs/TipReader.h"
#include "store/DataDir.h"
#include "support/SampleNzb.h"

namespace {
// The first tips of the program's own tips.txt, read as the dialog reads them.
std::vector<std::string> FirstTips(int count) {
    TipReader reader;
    std::vector<std::string> tips = {reader.Open({std::string(MORLAVINTEX_BUILD_DIR) + "/src/"}, 0).tip};
    while (static_cast<int>(tips.size()) < count) tips.push_back(reader.Next().tip);
    return tips;
}
}  // namespace

class GuiDesktop : public GuiProgramTest {
protected:
    // Starts the program with its start-up dialogs, without waiting for its report (a dialog at
    // start-up holds it back until it closes).
    pid_t StartWithDialogs() {
        env.erase("MORLAVINTEX_NO_START_DIALOGS");
        std::remove(report.c_str());
        const pid_t child = Spawn(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output));
        EXPECT_GT(child, 0);
        return child;
    }

    // Every visible window whose name matches, waiting until there are at least `count`.
    std::vector<std::string> WindowIds(const std::string& title, size_t count) {
        std::vector<std::string> ids;
        WaitUntil([&] {
            const std::string found = temp.root() + "/window-ids";
            std::remove(found.c_str());  // the output is appended
            RunToEnd(Command({"xdotool", "search", "--onlyvisible", "--name", title}, env, {}, found));
            std::istringstream lines(ReadFile(found));
            ids.clear();
            for (std::string id; std::getline(lines, id);)
                if (!id.empty()) ids.push_back(id);
            return ids.size() >= count;
        });
        return ids;
    }

    // Keys into a dialog: focus it first (a report asked for meanwhile brought the window forward).
    void KeysInto(const std::string& windowId, std::vector<std::string> keys) {
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
        EXPECT_EQ(Keys(std::move(keys)), 0);
    }

    // Whether `upper` lies above `lower` in the stacking order: xdotool lists the windows it finds
    // in the order X keeps them, bottom first.
    bool Above(const std::string& upper, const std::string& lower) {
        const std::vector<std::string> stack = WindowIds(".", 0);
        const auto upperAt = std::find(stack.begin(), stack.end(), upper);
        const auto lowerAt = std::find(stack.begin(), stack.end(), lower);
        return upperAt != stack.end() && lowerAt != stack.end() && upperAt > lowerAt;
    }

    // The window manager's active window and the window with the keyboard focus, as X ids.
    std::string Active() { return XdotoolAnswer({"getactivewindow"}); }
    std::string Focused() { return XdotoolAnswer({"getwindowfocus"}); }

    std::string XdotoolAnswer(std::vector<std::string> arguments) {
        const std::string answer = temp.root() + "/xdotool-answer";
        std::remove(answer.c_str());
        arguments.insert(arguments.begin(), "xdotool");
        RunToEnd(Command(arguments, env, {}, answer));
        const std::string text = ReadFile(answer);
        return text.substr(0, text.find('\n'));
    }

    std::string Settings() { return ReadFile(temp.dataDir() + "Morlavintex.ini"); }

    // Starts the program with an NZB file of one file, "kept.bin", to import into the queue.
    pid_t StartWithAQueuedFile() {
        NzbWriter nzb;
        nzb.AddFile("kept.bin (1/1)", "alt.binaries.test");
        nzb.AddSegment(1000, 1, "<kept@example.com>");
        EXPECT_TRUE(WriteFile(temp.root() + "/kept.nzb", nzb.Text()));
        return StartFirst({temp.root() + "/kept.nzb"});
    }

    // Starts the program on an empty data folder and walks the first-time wizard to its group
    // selection: the news server typed (INN on loopback) and found, its group list fetched. The
    // selection page's report into `shown`. Screenshots of the pages are named `screenshots`-<page>.
    void WizardToTheSelection(pid_t& program, std::string& shown, const std::string& screenshots) {
        program = StartWithDialogs();
        const std::string wizard = WindowId("^Wizard$");
        ASSERT_FALSE(wizard.empty()) << ReadFile(output);
        shown = ReportNow();
        ExpectShows(shown, {{"wizard shown", "1"}, {"wizard page", "Wizard"}});
        Screenshot(screenshots + "-welcome");

        // The news server: typed, and found when the page is left.
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", wizard}), 0);
        EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
        shown = ReportNow();
        ExpectShows(shown, {{"wizard page", "Newsserver"},
                            {"wizard status", "Ready to go..."},
                            {"wizard password masked", "1"}});
        EXPECT_EQ(Click(Line(shown, "wizard host at")), 0);
        EXPECT_EQ(Xdotool({"type", InnServer::kOpenHost}), 0);
        EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
        EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "wizard status").rfind("Got response: 200", 0) == 0; }));
        Screenshot(screenshots + "-server");

        // The group list.
        EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard page") == "Newsgroups List"; })) << shown;
        EXPECT_EQ(Click(Line(shown, "wizard scan at")), 0);
        EXPECT_TRUE(WaitUntil([&] {
            return Line(shown = ReportNow(), "wizard list status").rfind("Ready. Scanned ", 0) == 0;
        })) << shown;
        ExpectShows(shown, {{"wizard next enabled", "1"}, {"wizard scan enabled", "1"}});
        Screenshot(screenshots + "-list");

        EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
        shown = ReportNow();
        ExpectShows(shown, {{"wizard page", "Select Newsgroups"}, {"wizard search", "binaries"}});
    }

    // A settings file with one news server: the start shows no first-time wizard.
    void PlantServer() {
        ASSERT_TRUE(EnsureDataDir());
        ASSERT_TRUE(WriteFile(temp.dataDir() + "Morlavintex.ini", "[Newsservers]\nServer0=news.invalid\n"));
    }
};

// Escape leaves the stored tip and switch as they were; Close stores both, and then the tip no
// longer shows at start-up.
TEST_F(GuiDesktop, TipOfTheDayAtStartUp) {
    const std::vector<std::string> tips = FirstTips(2);
    ASSERT_FALSE(tips[0].empty());
    ASSERT_NE(tips[0], tips[1]);

    // 1. A first start shows the first tip; the user reads the next one, unticks the switch and
    // leaves with Escape.
    PlantServer();
    pid_t program = StartWithDialogs();
    std::string dialog = WindowId("^Tip of the Day$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(output);
    std::string shown = ReportNow();
    ExpectShows(shown, {{"tip shown", "1"}, {"tip", tips[0]}, {"tip startup", "1"}, {"tip next enabled", "1"}});
    Screenshot("gui-tip");
    EXPECT_EQ(Click(Line(shown, "tip next at")), 0);
    EXPECT_EQ(Click(Line(shown, "tip startup at")), 0);
    shown = ReportNow();
    ExpectShows(shown, {{"tip", tips[1]}, {"tip startup", "0"}});
    KeysInto(dialog, {"Escape"});
    EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
    ExpectShows(ReportNow(), {{"tip shown", "0"}, {"show tips", "1"}, {"tip file pos", "0"}});
    ExitWithKey(program, WindowId());

    // 2. The next start shows the first tip again; this time Close stores the switch and where
    // the reading stopped.
    program = StartWithDialogs();
    dialog = WindowId("^Tip of the Day$");
    shown = ReportNow();
    ExpectShows(shown, {{"tip", tips[0]}, {"tip startup", "1"}});
    EXPECT_EQ(Click(Line(shown, "tip startup at")), 0);
    EXPECT_EQ(Click(Line(shown, "tip close at")), 0);
    EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
    shown = ReportNow();
    ExpectShows(shown, {{"tip shown", "0"}, {"show tips", "0"}});
    const std::string position = Line(shown, "tip file pos");
    EXPECT_NE(position, "0");
    ExitWithKey(program, WindowId());
    EXPECT_NE(Settings().find("\nShowTips=0\n"), std::string::npos) << Settings();
    EXPECT_NE(Settings().find("\nTipFilePos=" + position + "\n"), std::string::npos) << Settings();

    // 3. Now the program starts without the tip.
    program = StartWithDialogs();
    EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
    EXPECT_EQ(Line("\n" + ReadFile(report), "tip shown"), "0");
    ExitWithKey(program, WindowId());
}

// Each dialog that the start-up shows opens above the main window and has the keyboard: Escape
// reaches it with no help. Once they have closed, a click opens the window's File menu, whose
// Exit ends the program. A fresh data folder starts with the wizard and then the tip; a settings
// file with a news server starts with the tip alone.
TEST_F(GuiDesktop, StartUpDialogsOpenAboveTheWindowWithTheKeyboard) {
    struct Dialog {
        std::string title, screenshot;
    };
    const std::vector<std::vector<Dialog>> starts = {
        {{"^Wizard$", "gui-start-wizard"}, {"^Tip of the Day$", "gui-start-wizard-then-tip"}},
        {{"^Tip of the Day$", "gui-start-tip"}},
    };
    for (const std::vector<Dialog>& dialogs : starts) {
        if (dialogs.size() == 1) PlantServer();
        const pid_t program = StartWithDialogs();
        const std::string window = WindowId();
        for (const Dialog& expected : dialogs) {
            const std::string dialog = WindowId(expected.title);
            ASSERT_FALSE(dialog.empty()) << ReadFile(output);
            // No report is asked for until the dialogs have gone: a later start brings the main
            // window forward.
            EXPECT_TRUE(WaitUntil([&] { return Above(dialog, window) && Active() == dialog && Focused() == dialog; },
                                  std::chrono::seconds(10)))
                << expected.title << ": stacking " << testing::PrintToString(WindowIds(".", 0)) << ", active "
                << Active() << ", focus " << Focused() << ", main window " << window << ", dialog " << dialog;
            Screenshot(expected.screenshot);
            EXPECT_EQ(Keys({"Escape"}), 0);
            EXPECT_TRUE(WaitUntil([&] { return WindowIds(expected.title, 0).empty(); })) << expected.title;
        }
        EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
        EXPECT_EQ(Click(Line(SettledReport(), "file menu at")), 0);
        EXPECT_EQ(Keys({"Up", "Return"}), 0);  // the menu's last item: Exit
        const int exitCode = WaitForExit(program, std::chrono::seconds(20));
        if (exitCode < 0) kill(program, SIGKILL);
        EXPECT_EQ(exitCode, 0) << ReadFile(output);
    }
}

// F1 and Help > Version history open the help page and the version history that lie beside the
// program, through the desktop's opener (a stand-in here records what it is given). With the
// build's settings empty (the default) the About box has no banner and no link buttons.
TEST_F(GuiDesktop, HelpVersionHistoryAndAboutBox) {
    const std::string bin = temp.root() + "/bin/", opened = temp.root() + "/opened";
    ASSERT_TRUE(CreateDirectories(bin, 0700));
    ASSERT_TRUE(WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened + "'\n"));
    ASSERT_EQ(chmod((bin + "xdg-open").c_str(), 0700), 0);
    env["PATH"] = bin + ":" + std::getenv("PATH");
    const pid_t program = StartFirst();
    ExpectShows("\n" + ReadFile(report), {{"about shown", "0"}});
    const std::string window = WindowId();
    const std::string beside = std::string(MORLAVINTEX_BUILD_DIR) + "/src/";
    EXPECT_TRUE(FileExists(beside + "Morlavintex.html"));
    KeysInto(window, {"F1"});
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(opened) == beside + "Morlavintex.html\n"; })) << ReadFile(opened);
    KeysInto(window, {"alt+h", "Down", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(opened).ends_with("\n" + beside + "ReadMe.txt\n"); }))
        << ReadFile(opened);
    KeysInto(window, {"alt+h", "a"});
    const std::string box = WindowId("^About Morlavintex$");
    ASSERT_FALSE(box.empty());
    const std::string shown = ReportNow();
    ExpectShows(shown, {{"about shown", "1"},
                        {"about banner", "0"},
                        {"about home button", "0"},
                        {"about feedback button", "0"},
                        {"about credits", "0"}});
    EXPECT_EQ(Line(shown, "about version").rfind("Morlavintex Build ", 0), 0u) << Line(shown, "about version");
    EXPECT_NE(Line(shown, "about version").find(" (64-bit)"), std::string::npos);
    Screenshot("gui-about");
    EXPECT_EQ(Click(Line(shown, "about ok at")), 0);
    ExpectShows(ReportNow(), {{"about shown", "0"}});
    ExitWithKey(program, window);
}

// A complete report that the last run left is asked about; No deletes it. An incomplete one
// (".part") is never offered.
TEST_F(GuiDesktop, CrashReportIsOfferedAtTheNextStart) {
    ASSERT_TRUE(EnsureDataDir());
    const std::string reportFile = temp.dataDir() + "Morlavintex-crash.txt";
    ASSERT_TRUE(WriteFile(reportFile, "Morlavintex crash report\nbuild 20260207.10\nend of report\n"));
    ASSERT_TRUE(WriteFile(temp.dataDir() + "Morlavintex-crash.txt.part", "Morlavintex crash report\n"));
    std::remove(report.c_str());
    const pid_t program = Spawn(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output));
    // The main window and the question carry the program's name.
    const std::vector<std::string> windows = WindowIds("^Morlavintex$", 2);
    ASSERT_EQ(windows.size(), 2u) << ReadFile(output);
    // Before the report: asking for it brings the main window to the front.
    Screenshot("gui-crash-question");
    ExpectShows(ReportNow(), {{"crash question", "1"}});
    EXPECT_TRUE(FileExists(reportFile));

    for (const std::string& window : windows) KeysInto(window, {"alt+n"});  // "No", in whichever is the box
    EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
    ExpectShows(ReportNow(), {{"crash question", "0"}, {"shown", "1"}});
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(reportFile); }));
    ExitWithKey(program, WindowId());

    // The next start asks nothing: the report is gone, and the incomplete one is not offered.
    const pid_t again = StartFirst();
    ExpectShows("\n" + ReadFile(report), {{"crash question", "0"}});
    ExitWithKey(again, WindowId());
}

// The session ends: SIGTERM closes the window as Exit does, saving the settings and keeping the
// queue, and the process exits with 0; also while a dialog is on screen.
TEST_F(GuiDesktop, TerminationSignalSavesTheSettingsAndExits) {
    pid_t program = StartWithAQueuedFile();
    const std::string window = WindowId();
    EXPECT_TRUE(WaitUntil([&] {
        const std::string shown = ReportNow();
        return Line(shown, "list shows") == "queue" && Line(shown, "list rows") == "1";
    }));
    const std::string placed = PlaceWindow(window, 37, 45, 900, 700);
    EXPECT_FALSE(FileExists(temp.dataDir() + "Morlavintex.ini"));
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program), 0) << ReadFile(output);
    EXPECT_NE(Settings().find("\nPlacement="), std::string::npos) << Settings();
    program = StartFirst();
    std::string shown = ReportWhen("window", placed);
    EXPECT_EQ(Click(Line(shown, "tab 1 at")), 0);
    shown = ReportNow();
    ExpectShows(shown, {{"list shows", "queue"}, {"list rows", "1"}});
    EXPECT_NE(Line(shown, "list row 0").find("kept.bin"), std::string::npos) << Line(shown, "list row 0");

    // With the About box and then the Tip of the Day on screen.
    KeysInto(WindowId(), {"alt+h", "a"});
    ASSERT_FALSE(WindowId("^About Morlavintex$").empty());
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program), 0) << ReadFile(output);
    PlantServer();
    program = StartWithDialogs();
    ASSERT_FALSE(WindowId("^Tip of the Day$").empty()) << ReadFile(output);
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program), 0) << ReadFile(output);
    // The tip was left as with Escape: nothing of it stored, the rest saved.
    EXPECT_NE(Settings().find("\nShowTips=1\n"), std::string::npos) << Settings();
    EXPECT_NE(Settings().find("\nTipFilePos=0\n"), std::string::npos) << Settings();
}

// The session ends while a message box is on screen: the box is closed as if cancelled, and the
// program ends at once with its settings saved.
TEST_F(GuiDesktop, TerminationSignalWithAMessageBoxOpen) {
    const pid_t program = StartFirst();
    KeysInto(WindowId(), {"ctrl+p"});  // Post Message without a newsgroup
    EXPECT_TRUE(WaitUntil([&] {
        const std::string shown = ReportNow();
        return Line(shown, "box open") == "1" && Line(shown, "box") == "Please select a newsgroup first";
    }));
    Screenshot("gui-signal-message-box");
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program, std::chrono::seconds(10)), 0) << ReadFile(output);
    EXPECT_NE(Settings().find("\nPlacement="), std::string::npos) << Settings();
}

// The session ends while a folder picker is open: Set Dir's over the main window with a message
// box over it, and the base download folder's over the first-time wizard. Each window is closed
// as if cancelled, the innermost first, and the program ends at once with its settings saved.
TEST_F(GuiDesktop, TerminationSignalWithAFolderPickerOpen) {
    pid_t program = StartWithAQueuedFile();
    std::string shown = ReportWhenImported("1");
    EXPECT_EQ(Click(Line(shown, "list row 0 at")), 0);
    ReportWhen("selected", "1");
    KeysInto(WindowId(), {"ctrl+d"});
    const std::string setDir = WindowId("^Choose dir for file\\(s\\)$");
    ASSERT_FALSE(setDir.empty()) << ReadFile(output);
    EXPECT_EQ(Xdotool({"windowsize", "--sync", setDir, "640", "420"}), 0);  // the main window shows below it
    // A later start hands over a file that is no NZB: the import's error box opens over the picker.
    ASSERT_TRUE(WriteFile(temp.root() + "/broken.nzb", "not an NZB file"));
    EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM, temp.root() + "/broken.nzb"}, env, temp.root(), output)), 0);
    EXPECT_EQ(WindowIds("^Morlavintex$", 2).size(), 2u) << "the main window and the error box";
    Screenshot("gui-signal-box-over-set-dir-picker");
    EXPECT_FALSE(FileExists(temp.dataDir() + "Morlavintex.ini"));
    EXPECT_EQ(EndWithSignal(program, std::chrono::seconds(5)), 0) << ReadFile(output);
    EXPECT_NE(Settings().find("\nPlacement="), std::string::npos) << Settings();

    ASSERT_EQ(InnServer::PrepareGroup("alt.binaries.wizard" + InnServer::RunTag()), "");
    env["MORLAVINTEX_DETECT_TYPED_HOST_ONLY"] = "1";
    ASSERT_EQ(std::remove((temp.dataDir() + "Morlavintex.ini").c_str()), 0);  // the wizard opens at the start
    ASSERT_NO_FATAL_FAILURE(WizardToTheSelection(program, shown, "gui-signal-wizard"));
    EXPECT_EQ(Click(Line(shown, "wizard base dir browse at")), 0) << shown;
    const std::string picker = WindowId("^Choose Folder for base download directory$");
    ASSERT_FALSE(picker.empty()) << ReadFile(output);
    EXPECT_EQ(Xdotool({"windowsize", "--sync", picker, "640", "420"}), 0);  // the wizard shows below it
    Screenshot("gui-signal-wizard-picker");
    EXPECT_EQ(EndWithSignal(program, std::chrono::seconds(5)), 0) << ReadFile(output);
    EXPECT_NE(Settings().find("\nPlacement="), std::string::npos) << Settings();
    EXPECT_EQ(Settings().find("\nServer0="), std::string::npos) << "the cancelled wizard took no server\n"
                                                                << Settings();
}

// NZB files handed over while a large one named on the command line is still being imported: a
// termination signal then drops none of them. What the close could not import, the next start
// does.
TEST_F(GuiDesktop, FilesTakenBeforeATerminationSignalAreAllImported) {
    const int largeFiles = 200000;
    NzbWriter large;
    for (int file = 0; file < largeFiles; ++file) {
        large.AddFile("large" + std::to_string(file) + ".bin (1/1)", "alt.binaries.test");
        large.AddSegment(1000, 1, "<large" + std::to_string(file) + "@example.com>");
    }
    ASSERT_TRUE(WriteFile(temp.root() + "/large.nzb", large.Text()));
    std::vector<std::string> small;
    for (const char* name : {"first", "second"}) {
        NzbWriter nzb;
        nzb.AddFile(std::string(name) + ".bin (1/1)", "alt.binaries.test");
        nzb.AddSegment(1000, 1, "<" + std::string(name) + "@example.com>");
        small.push_back(temp.root() + "/" + name + ".nzb");
        ASSERT_TRUE(WriteFile(small.back(), nzb.Text()));
    }

    const pid_t program = StartFirst({temp.root() + "/large.nzb"});
    for (const std::string& path : small)
        EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM, path}, env, temp.root(), output)), 0) << "handed over";
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program), 0) << ReadFile(output);

    const pid_t again = StartFirst();
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] {
        shown = ReportNow();
        return Line(shown, "work running") == "0" && Line(shown, "list shows") == "queue";
    })) << shown;
    EXPECT_EQ(Line(shown, "list rows"), std::to_string(largeFiles + 2));
    Screenshot("gui-imports-after-signal");
    ExitWithKey(again, WindowId());
}

// Without a notification area (a bare X server with only a window manager, or Wayland) the
// minimised window stays in the task bar: hiding it would lose it for good.
TEST_F(GuiDesktop, MinimiseWithoutTrayKeepsTheWindow) {
    const pid_t program = StartFirst();
    const std::string window = WindowId();
    ExpectShows(ReportNow(), {{"tray in tray", "0"}, {"iconized", "0"}});
    EXPECT_EQ(Xdotool({"windowminimize", "--sync", window}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "iconized") == "1"; }));
    ExpectShows(ReportNow(), {{"shown", "1"}});
    Screenshot("gui-minimised-without-tray");
    EXPECT_EQ(Xdotool({"windowactivate", "--sync", window}), 0);
    ExitWithKey(program, window);
}

// With a tray (Debian's trayer) minimising hides the window into the tray, and a click on the
// icon brings it back.
TEST_F(GuiDesktop, MinimiseIntoTheTrayAndBack) {
    if (!OnPath("trayer")) GTEST_SKIP() << "trayer is missing";
    BackgroundProgram tray(Command({"trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width",
                                    "48", "--heighttype", "pixel", "--height", "32", "--expand", "false",
                                    "--SetDockType", "true"},
                                   env, {}, temp.root() + "/trayer-output"));
    ASSERT_TRUE(tray.Running());
    const pid_t program = StartFirst();
    const std::string window = WindowId();
    EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "tray in tray") == "1"; })) << ReadFile(output);
    ExpectShows(ReportNow(), {{"tray picture", "idle"}, {"tray tip", "Morlavintex"}});

    // Asking for a report brings a shown window forward: ask once the window has left the screen.
    EXPECT_EQ(Xdotool({"windowminimize", window}), 0);
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> visible = WindowIds("^Morlavintex$", 0);
        return std::find(visible.begin(), visible.end(), window) == visible.end();
    }));
    EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "shown") == "0"; }));
    Screenshot("gui-tray");

    EXPECT_EQ(Xdotool({"mousemove", "--sync", "16", "16", "click", "1"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "shown") == "1"; }));
    ExpectShows(ReportNow(), {{"iconized", "0"}});
    ExitWithKey(program, window);
}

// From an empty data folder the wizard starts: the typed host (INN on loopback) is found when the
// news-server page is left, "Scan newsgroups" fetches its group list, a "binaries" group is
// ticked, and Finish takes the server over; the groups list shows the group, and the close saves
// both.
TEST_F(GuiDesktop, FirstTimeWizardFromAnEmptyDataFolder) {
    const std::string group = "alt.binaries.wizard" + InnServer::RunTag();
    ASSERT_EQ(InnServer::PrepareGroup(group), "");
    env["MORLAVINTEX_DETECT_TYPED_HOST_ONLY"] = "1";
    pid_t program = -1;
    std::string shown;
    ASSERT_NO_FATAL_FAILURE(WizardToTheSelection(program, shown, "gui-wizard"));
    // The selection opens on "binaries"; the group's own name narrows it to one row to tick.
    EXPECT_EQ(Line(shown, "wizard base dir"), "");  // none set yet
    const std::string base = temp.root() + "/downloads/";
    EXPECT_EQ(Click(Line(shown, "wizard base dir at")), 0);
    EXPECT_EQ(Xdotool({"type", base}), 0);
    EXPECT_EQ(Click(Line(shown, "wizard search at")), 0);
    EXPECT_EQ(Keys({"ctrl+a"}), 0);
    EXPECT_EQ(Xdotool({"type", group}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard rows") == "1"; })) << shown;
    EXPECT_EQ(Line(shown, "wizard row 0").rfind(group + " |", 0), 0u) << shown;
    EXPECT_EQ(Click(Line(shown, "wizard row 0 box at")), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard row 0 ticked") == "1"; })) << shown;
    Screenshot("gui-wizard-select");

    EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard page") == "Finish"; })) << shown;
    Screenshot("gui-wizard-finish");
    EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);  // the forward button says Finish here

    // Then the Tip of the Day, as at every start with ShowTips on.
    const std::string tip = WindowId("^Tip of the Day$");
    ASSERT_FALSE(tip.empty()) << ReadFile(output);
    shown = ReportNow();
    ExpectShows(shown, {{"wizard shown", "0"}, {"tip shown", "1"}, {"groups", "1"}});
    EXPECT_EQ(Line(shown, "group 0").rfind(group + " |", 0), 0u) << shown;
    // Finish has saved already: a crash from here on keeps the server and the group.
    EXPECT_NE(Settings().find("\nServer0=" + std::string(InnServer::kOpenHost) + "\n"), std::string::npos)
        << Settings();
    EXPECT_NE(Settings().find(group), std::string::npos) << Settings();
    KeysInto(tip, {"Escape"});
    EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "tip shown") == "0"; }));
    ExitWithKey(program, WindowId());
    EXPECT_NE(Settings().find("\nServer0=" + std::string(InnServer::kOpenHost) + "\n"), std::string::npos)
        << Settings();
    EXPECT_NE(Settings().find("\nServer0Port=119\n"), std::string::npos) << Settings();
    EXPECT_NE(Settings().find(group), std::string::npos) << Settings();
    EXPECT_NE(Settings().find("\nBaseDir=" + base + "\n"), std::string::npos) << Settings();
    EXPECT_TRUE(FileExists(base + group));
}

// The typed host does not answer and a guessed one (INN on loopback) does: the page names the
// guess and stays, and the user name and password typed for the other host are gone from it;
// the user's next Next takes the guess.
TEST_F(GuiDesktop, FirstTimeWizardNamesAGuessedServerWithoutTheLogin) {
    ASSERT_EQ(InnServer::PrepareGroup("alt.binaries.wizard" + InnServer::RunTag()), "");
    env["MORLAVINTEX_DETECT_GUESSES"] = InnServer::kOpenHost;
    const pid_t program = StartWithDialogs();
    const std::string wizard = WindowId("^Wizard$");
    ASSERT_FALSE(wizard.empty()) << ReadFile(output);
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", wizard}), 0);
    std::string shown = ReportNow();
    EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
    shown = ReportNow();
    for (const auto& [box, text] : {std::pair<std::string, std::string>{"wizard host at", "no-such-host.invalid"},
                                    {"wizard user at", "joe"},
                                    {"wizard password at", "typed-for-another-host"}}) {
        EXPECT_EQ(Click(Line(shown, box)), 0);
        EXPECT_EQ(Xdotool({"type", text}), 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard password set") == "1"; })) << shown;
    EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
    const std::string named = "Newsserver detected: " + std::string(InnServer::kOpenHost) + ". Click next to use it.";
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard status") == named; })) << shown;
    ExpectShows(shown, {{"wizard page", "Newsserver"},
                        {"wizard host", InnServer::kOpenHost},
                        {"wizard user", ""},
                        {"wizard password set", "0"},
                        {"wizard next enabled", "1"}});
    Screenshot("gui-wizard-guessed");

    EXPECT_EQ(Click(Line(shown, "wizard next at")), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "wizard page") == "Newsgroups List"; })) << shown;
    EXPECT_EQ(Click(Line(shown, "wizard cancel at")), 0);
    const std::string tip = WindowId("^Tip of the Day$");
    ASSERT_FALSE(tip.empty()) << ReadFile(output);
    KeysInto(tip, {"Escape"});
    EXPECT_TRUE(WaitUntil([&] { return Line(ReportNow(), "tip shown") == "0"; }));
    ExitWithKey(program, WindowId());
}
