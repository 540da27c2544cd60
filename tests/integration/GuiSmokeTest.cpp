// Starts the real program on a virtual display (Xvfb) with a temporary data folder, checks its
// main window, takes a screenshot, hands a file over from a second start, saves and opens NZB
// files through the File menu, shows command prompts, and closes it with its Exit key.
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "GuiSession.h"

using GuiSmoke = GuiProgramTest;

TEST_F(GuiSmoke, MainWindowStartsHandsOverAndCloses) {
    // 1. The first start shows the main window.
    const pid_t first = StartFirst();
    std::string shown = "\n" + ReadFile(report);
    ExpectShows(shown, {{"title", "Morlavintex"},
                        {"shown", "1"},
                        {"panes", "7"},
                        {"pane 1", " Filter:"},
                        {"pane 2", "Ready..."},
                        {"slot rows", "8"},  // UseThreads without settings
                        {"slot 7", "Ready..."},
                        {"slot 0 on", "1"},
                        {"slot 8", "<missing>"}});
    EXPECT_NE(Line(shown, "tabs width"), "0");
    EXPECT_TRUE(FileExists(temp.dataDir() + "queue.db"));
    EXPECT_TRUE(FileExists(temp.dataDir() + "log.db"));
    const std::string windowId = WindowId();
    ASSERT_FALSE(windowId.empty());

    // 2. A screenshot for people to look at.
    Screenshot("gui-smoke");

    // 3. A second start hands its file (named relative to its working folder) over and ends.
    ASSERT_TRUE(WriteFile(temp.root() + "/x.nzb",
                          "<nzb><file subject=\"x\"><groups><group>alt.x</group></groups><segments>"
                          "<segment bytes=\"10\" number=\"1\">x@x</segment></segments></file></nzb>"));
    EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM, "./x.nzb"}, env, temp.root(), output)), 0) << ReadFile(output);
    const std::string absolute = temp.root() + "/x.nzb";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(report).find("received: " + absolute + "\n") != std::string::npos; }))
        << ReadFile(report);
    // ... and a start without a file only brings the window forward.
    shown = ReportWhen("list rows", "1");
    ExpectShows(shown, {{"list shows", "queue"}, {"list row 0 state", "3"}});

    // 4. The File menu's NZB commands, from the keyboard: "Save Selection as NZB file" and
    // "Open NZB File" stand right above "Options...".
    const int optionsUps = std::stoi(Line(shown, "options menu ups"));
    const auto fileMenuItem = [&](int ups, const std::string& dialogTitle) {
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
        EXPECT_EQ(Keys({"alt+f"}), 0);
        for (int i = 0; i < ups; ++i) EXPECT_EQ(Keys({"Up"}), 0);
        EXPECT_EQ(Keys({"Return"}), 0);
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", WindowId("^" + dialogTitle + "$")}), 0);
    };
    // The selected row saved under a name without extension: the file gets ".nzb". The dialog
    // opens in the program's working folder.
    EXPECT_EQ(Click(Line(shown, "list row 0 at")), 0);
    fileMenuItem(optionsUps + 1, "Save Selection as NZB file");
    EXPECT_EQ(Xdotool({"type", "--delay", "20", "saved"}), 0);
    usleep(500000);  // the name field's completion settles before Return
    EXPECT_EQ(Keys({"Return"}), 0);
    const std::string saved = temp.root() + "/saved.nzb";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(saved).find("</nzb>") != std::string::npos; })) << ReadFile(output);
    EXPECT_NE(ReadFile(saved).find(">x@x</segment>"), std::string::npos) << ReadFile(saved);
    // Another file opened by its path joins the queue.
    ASSERT_TRUE(WriteFile(temp.root() + "/other.nzb",
                          "<nzb><file subject=\"other\"><groups><group>alt.x</group></groups><segments>"
                          "<segment bytes=\"10\" number=\"1\">other@x</segment></segments></file></nzb>"));
    fileMenuItem(optionsUps + 2, "Open NZB File");
    EXPECT_EQ(Keys({"ctrl+l"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", temp.root() + "/other.nzb"}), 0);
    usleep(500000);
    EXPECT_EQ(Keys({"Return"}), 0);
    shown = ReportWhen("list rows", "2");
    EXPECT_NE(shown.find("\nreceived: " + temp.root() + "/other.nzb\n"), std::string::npos) << shown;

    // 5. A highlighted menu item shows its command's prompt in the message pane (on a window
    // wide enough to read it), and once the menu closes the pane is blank; so does the pointer
    // on a tool-bar button.
    EXPECT_EQ(Xdotool({"windowmove", "--sync", windowId, "0", "0"}), 0);
    EXPECT_EQ(Xdotool({"windowsize", "--sync", windowId, "1270", "700"}), 0);
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"alt+f"}), 0);
    ReportWhen("pane 2", "Scan the selected newsgroup for attachments.");
    Screenshot("gui-menu-prompt");
    EXPECT_EQ(Keys({"Escape"}), 0);
    shown = ReportWhen("pane 2", " ");
    const auto pointTo = [&](const std::string& where) {
        std::istringstream point(where);
        std::string x, y;
        point >> x >> y;
        return Xdotool({"mousemove", "--sync", x, y});
    };
    EXPECT_EQ(pointTo(Line(shown, "first tool at")), 0);
    ReportWhen("pane 2", "Scan the selected newsgroup for attachments.");
    Screenshot("gui-tool-prompt");
    EXPECT_EQ(pointTo(Line(shown, "slot 0 kill at")), 0);  // off the tool bar: the pane is blank again
    shown = ReportWhen("pane 2", " ");

    // 6. The user switches slot 0 off with its check box, sets a speed limit of 120 KB/s and
    // ticks "Max Speed", and moves and sizes the window.
    EXPECT_EQ(Line(shown, "speed"), "50");
    EXPECT_EQ(Line(shown, "max speed"), "0");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);  // the keyboard, after the menus
    EXPECT_EQ(Click(Line(shown, "slot 0 check at")), 0);
    EXPECT_EQ(Click(Line(shown, "speed at")), 0);
    EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "End", "BackSpace", "BackSpace", "BackSpace", "1", "2", "0"}), 0);
    EXPECT_EQ(Click(Line(shown, "max speed at")), 0);
    shown = ReportNow();
    EXPECT_EQ(Line(shown, "slot 0 on"), "0");
    EXPECT_EQ(Line(shown, "max speed"), "1");
    const std::string placed = PlaceWindow(windowId, 37, 45, 900, 700);
    EXPECT_FALSE(FileExists(temp.dataDir() + "Morlavintex.ini"));  // nothing is saved before the close

    // 7. Its Exit key closes it cleanly, and the close saves the settings.
    ExitWithKey(first, windowId);
    EXPECT_FALSE(FileExists(runtime + "/morlavintex/instance.sock"));
    const std::string settings = ReadFile(temp.dataDir() + "Morlavintex.ini");
    EXPECT_NE(settings.find("\nThread0=0\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nPlacement="), std::string::npos) << settings;
    EXPECT_NE(settings.find("[Speed]\nUse=1\nVal=120\n"), std::string::npos) << settings;

    // 8. The next start reads them back.
    const pid_t again = StartFirst();
    ExpectShows(ReportWhen("window", placed),
                {{"slot 0 on", "0"}, {"slot 1 on", "1"}, {"speed", "120"}, {"max speed", "1"}, {"maximised", "0"}});
    ExitWithKey(again, WindowId());
}
