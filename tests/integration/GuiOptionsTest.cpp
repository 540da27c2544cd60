// The Options sheet in the real program: each page driven with the mouse and keys, its values
// applied on OK and shown again when the sheet reopens; the groups page fetches the group list
// from the real news server and subscribes a group. A termination signal ends the program at
// once, also with a warning or a folder picker (or both) open in front of the sheet.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GuiSession.h"
#include "InnServer.h"
#include "store/DataDir.h"
#include "support/FakeNntpServer.h"

namespace {
const char* const kGroup = "morlavintex.test.options";
// The program's message box or the property grid's own.
const char* const kAnyBox = "^(Morlavintex|Property Error)$";

class GuiOptions : public GuiProgramTest {
protected:
    // What the window shows now. The report's hand-over brings the main window forward; the open
    // sheet is raised again above it.
    std::string Shown() {
        std::string shown = ReportNow();
        if (Line(shown, "options page") == "<missing>") return shown;
        if (Xdotool({"search", "--onlyvisible", "--name", "^Options\\.\\.\\.$", "windowraise"}) == 0) return shown;
        // OK given just before may close the sheet between the report and the raise.
        shown = ReportNow();
        EXPECT_EQ(Line(shown, "options page"), "<missing>") << "the open sheet was not raised";
        return shown;
    }
    // Reports until one shows `value` for `key`.
    std::string ReportWhen(const std::string& key, const std::string& value) {
        std::string shown;
        EXPECT_TRUE(WaitUntil([&] { return Line(shown = Shown(), key) == value; })) << key << "\n" << shown;
        return shown;
    }
    // Starts the program on `settings` and opens the sheet with the tool bar's Options button.
    std::string StartAndOpenOptions(const std::string& settings) {
        EXPECT_TRUE(EnsureDataDir());
        EXPECT_TRUE(WriteFile(settingsFile, settings));
        program = StartFirst();
        windowId = WindowId();
        return OpenOptions();
    }
    // Options... from the File menu, opened with its key.
    // The menu's items are brought up to date as it opens, so the count of Up keys is asked then.
    std::string OpenOptions() {
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
        EXPECT_EQ(Keys({"alt+f"}), 0);
        const std::string shown = ReportNow();
        const int ups = std::stoi(Line(shown, "options menu ups"));
        for (int i = 0; i < ups; ++i) EXPECT_EQ(Keys({"Up"}), 0);
        EXPECT_EQ(Keys({"Return"}), 0);
        return ReportWhen("options page", "0");
    }
    // Clicks the page's tab and waits for the page.
    std::string ShowPage(const std::string& shown, int page) {
        EXPECT_EQ(Click(Line(shown, "options tab " + std::to_string(page) + " at")), 0) << shown;
        return ReportWhen("options page", std::to_string(page));
    }
    // Clicks into a text field, selects what it holds and types `text` over it.
    void TypeInto(const std::string& where, const std::string& text) {
        EXPECT_EQ(Click(where), 0);
        EXPECT_EQ(Keys({"ctrl+a"}), 0);
        EXPECT_EQ(Xdotool({"type", "--delay", "20", "--", text}), 0);
    }
    std::string PressOk(const std::string& shown) {
        EXPECT_EQ(Click(Line(shown, "options ok at")), 0) << shown;
        return ReportWhen("options", "closed");
    }
    void Exit() { ExitWithKey(program, windowId); }
    // The X ids of the visible windows with this title.
    std::vector<std::string> VisibleWindows(const std::string& title) {
        const std::string found = temp.root() + "/windows";
        std::remove(found.c_str());  // the output is appended to
        RunToEnd(Command({"xdotool", "search", "--onlyvisible", "--name", title}, env, {}, found));
        std::istringstream ids(ReadFile(found));
        std::vector<std::string> windows;
        for (std::string id; std::getline(ids, id);) windows.push_back(id);
        return windows;
    }
    // The visible windows with this title that were not there `before`.
    std::vector<std::string> NewWindows(const std::vector<std::string>& before, const std::string& title) {
        std::vector<std::string> added;
        for (const std::string& window : VisibleWindows(title))
            if (std::find(before.begin(), before.end(), window) == before.end()) added.push_back(window);
        return added;
    }
    // Presses the box's OK button with its key until the box has gone (it may still be placing
    // itself). A click would need the box's place, which xdotool misreads under a window manager.
    bool CloseBox(const std::string& box, const std::string& title) {
        return WaitUntil([&] {
            Xdotool({"windowactivate", "--sync", box});
            Keys({"Return"});
            const auto windows = VisibleWindows(title);
            return std::find(windows.begin(), windows.end(), box) == windows.end();
        });
    }
    // How the Advanced page is left while a number is being typed in it.
    enum class Leave { ClickOk, EnterTwice, ClickTab };
    void LeaveAdvanced(const std::string& shown, Leave way) {
        switch (way) {
        case Leave::ClickOk: EXPECT_EQ(Click(Line(shown, "options ok at")), 0) << shown; break;
        case Leave::EnterTwice: EXPECT_EQ(Keys({"Return", "Return"}), 0); break;
        case Leave::ClickTab: EXPECT_EQ(Click(Line(shown, "options tab 3 at")), 0) << shown; break;
        }
    }
    // The Advanced page's report key of the item labelled `label` ("options item N").
    static std::string AdvancedItem(const std::string& shown, const std::string& label) {
        for (int item = 0; item < 64; ++item) {
            const std::string key = "options item " + std::to_string(item);
            if (Line(shown, key).rfind(label + " = ", 0) == 0) return key;
        }
        return "<no item " + label + ">";
    }
    static std::string ValueOf(const std::string& shown, const std::string& key) {
        const std::string line = Line(shown, key);
        return line.substr(line.find(" = ") + 3);
    }

    // A news server whose group list ends before its "." line.
    static FakeConnectionScript ListBreaksBeforeItsEnd() {
        FakeConnectionScript broken;
        broken.replies["LIST"] = "215 Newsgroups follow";
        broken.closeAfterReply.insert("LIST");
        return broken;
    }
    // A news server on `port` and one subscribed group, with the debug log on.
    std::string ServerAndGroup(int port) const {
        return "[Newsservers]\nServer0=127.0.0.1\nServer0Port=" + std::to_string(port) +
               "\n[Groups]\nGroup0=alt.binaries.picked\nGroupDir0=" + temp.root() + "/downloads/\n" +
               "[Advanced]\nUseLog=1\n";
    }
    // The session ends with the sheet and what lies over it on screen: the program ends at once,
    // with status 0, and has saved its settings (the file is written anew).
    void ExpectSignalEndsTheProgram() {
        EXPECT_EQ(std::remove(settingsFile.c_str()), 0);
        EXPECT_EQ(EndWithSignal(program, std::chrono::seconds(5)), 0) << ReadFile(output) << ReadFile(logFile);
        const std::string saved = ReadFile(settingsFile);
        EXPECT_NE(saved.find("Server0=127.0.0.1"), std::string::npos) << saved;
        EXPECT_NE(saved.find("Group0=alt.binaries.picked"), std::string::npos) << saved;
        const std::string log = ReadFile(logFile);
        const size_t closing = log.rfind("Termination signal: closing");
        EXPECT_NE(closing, std::string::npos) << log;
        EXPECT_NE(log.find("Options saved.", closing), std::string::npos) << log;
    }

    const std::string settingsFile = temp.dataDir() + "Morlavintex.ini";
    const std::string logFile = temp.dataDir() + "log.txt";
    pid_t program = -1;
    std::string windowId;
};
}  // namespace

// Issue 20's path: a server typed on the first page, the group list fetched from INN on the
// second, a group ticked, OK: the settings file holds both.
TEST_F(GuiOptions, ServerAddedListRetrievedGroupSubscribed) {
    ASSERT_EQ(InnServer::PrepareGroup(kGroup), "") << "INN is not usable";
    const std::string downloads = temp.root() + "/downloads";
    std::string shown = StartAndOpenOptions("[Advanced]\nBaseDir=" + downloads + "\nAutoCreateDirs=1\n");
    EXPECT_EQ(Line(shown, "options servers"), "0");
    EXPECT_EQ(Line(shown, "options password masked"), "1");

    TypeInto(Line(shown, "options host at"), "127.0.0.1");
    EXPECT_EQ(Keys({"Return"}), 0);  // Enter adds the host and does not close the sheet
    shown = ReportWhen("options servers", "1");
    EXPECT_EQ(Line(shown, "options server 0"), "127.0.0.1 119 ssl 0 disabled 0");
    TypeInto(Line(shown, "options port at"), "8x119");  // the port field takes digits only
    shown = ReportWhen("options server 0", "127.0.0.1 8119 ssl 0 disabled 0");
    EXPECT_EQ(Line(shown, "options port"), "8119");
    TypeInto(Line(shown, "options port at"), "119");
    shown = ReportWhen("options server 0", "127.0.0.1 119 ssl 0 disabled 0");
    Screenshot("gui-options-servers");

    shown = ShowPage(shown, 1);
    EXPECT_EQ(Click(Line(shown, "options retrieve at")), 0);
    EXPECT_TRUE(WaitUntil([&] {
        shown = Shown();
        return Line(shown, "options retrieving") == "0" && Line(shown, "options count") != "" &&
               Line(shown, "options count") != "Connecting...";
    })) << shown;
    EXPECT_GE(std::stol(Line(shown, "options count")), 1) << shown;
    TypeInto(Line(shown, "options search at"), kGroup);
    shown = ReportWhen("options rows", "1");
    EXPECT_EQ(Line(shown, "options row 0"), std::string(kGroup) + " | ");
    EXPECT_EQ(Click(Line(shown, "options row 0 box at")), 0);
    shown = ReportWhen("options row 0 ticked", "1");
    EXPECT_EQ(Line(shown, "options row 0"), std::string(kGroup) + " | " + downloads + "/" + kGroup + "/");
    Screenshot("gui-options-groups");

    PressOk(shown);
    shown = ReportWhen("groups", "1");
    EXPECT_EQ(Line(shown, "group 0"), std::string(kGroup) + " | Never...");
    const std::string saved = ReadFile(settingsFile);
    EXPECT_NE(saved.find("Server0=127.0.0.1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Group0=" + std::string(kGroup)), std::string::npos) << saved;
    EXPECT_TRUE(FileExists(downloads + "/" + kGroup)) << "the group's folder was made when it was ticked";
    Exit();
}

// A server whose group list never ends: the count climbs while the sheet stays usable, Cancel
// closes the sheet at once (the retrieval ends on its own), and the sheet opens again.
TEST_F(GuiOptions, CancelDuringAListWithoutEnd) {
    FakeNntpServer fake;
    FakeConnectionScript endless;
    endless.listNeverEnds = true;
    fake.SetDefaultScript(endless);
    std::string shown = StartAndOpenOptions("[Newsservers]\nServer0=127.0.0.1\nServer0Port=" +
                                            std::to_string(fake.port()) + "\n");
    shown = ShowPage(shown, 1);
    EXPECT_EQ(Click(Line(shown, "options retrieve at")), 0);
    EXPECT_TRUE(WaitUntil([&] {
        const std::string count = Line(shown = Shown(), "options count");
        return !count.empty() && std::isdigit(static_cast<unsigned char>(count[0])) && std::stol(count) >= 20000;
    })) << shown;
    EXPECT_EQ(Line(shown, "options retrieving"), "1");
    Screenshot("gui-options-endless-list");

    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    shown = OpenOptions();
    shown = ShowPage(shown, 1);
    EXPECT_EQ(Line(shown, "options retrieving"), "0");
    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    Exit();
}

// The User Information page: the name typed, OK, written to the settings file and shown again.
TEST_F(GuiOptions, UserInformationNameIsKept) {
    std::string shown = StartAndOpenOptions("[UserInfo]\nName=old@example.org\n");
    shown = ShowPage(shown, 2);
    EXPECT_EQ(Line(shown, "options name"), "old@example.org");
    TypeInto(Line(shown, "options name at"), "poster@example.org");
    shown = ReportWhen("options name", "poster@example.org");
    Screenshot("gui-options-userinfo");
    PressOk(shown);
    EXPECT_NE(ReadFile(settingsFile).find("Name=poster@example.org"), std::string::npos) << ReadFile(settingsFile);

    shown = ShowPage(OpenOptions(), 2);
    EXPECT_EQ(Line(shown, "options name"), "poster@example.org");
    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    Exit();
}

// The Filters page: its controls follow "Use Filter"; an expression that does not compile keeps
// the page from being left; a sound one is applied on OK and shown again.
TEST_F(GuiOptions, FilterPageKeepsABadExpressionAndAppliesAGoodOne) {
    std::string shown = ShowPage(StartAndOpenOptions("[Filter]\nUse=0\nWords=jpg\n"), 3);
    EXPECT_EQ(Line(shown, "options words enabled"), "0");
    EXPECT_EQ(Click(Line(shown, "options use at")), 0);
    shown = ReportWhen("options words enabled", "1");
    EXPECT_EQ(Click(Line(shown, "options regular expression at")), 0);
    EXPECT_EQ(Click(Line(shown, "options exclude at")), 0);
    TypeInto(Line(shown, "options words at"), "(unclosed");
    shown = ReportWhen("options words", "(unclosed");
    EXPECT_EQ(Line(shown, "options regular expression"), "1");
    EXPECT_EQ(Line(shown, "options include"), "1");

    const std::vector<std::string> before = VisibleWindows("^Morlavintex$");
    EXPECT_EQ(Click(Line(shown, "options tab 4 at")), 0);  // refused: the engine's box says why
    std::vector<std::string> boxes;
    ASSERT_TRUE(WaitUntil([&] { return !(boxes = NewWindows(before, "^Morlavintex$")).empty(); })) << "a message box";
    const std::string box = boxes.back();
    EXPECT_EQ(Xdotool({"windowraise", box}), 0);
    Screenshot("gui-options-filters-refused");
    EXPECT_TRUE(CloseBox(box, "^Morlavintex$")) << "the box closed";
    shown = Shown();
    EXPECT_EQ(Line(shown, "options page"), "3");

    TypeInto(Line(shown, "options words at"), "sample.*jpg");
    shown = ReportWhen("options words", "sample.*jpg");
    Screenshot("gui-options-filters");
    PressOk(shown);
    const std::string saved = ReadFile(settingsFile);
    for (const char* line : {"Use=1", "Words=sample.*jpg", "Include=1", "UseRegExpFilter=1"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;

    shown = ShowPage(OpenOptions(), 3);
    ExpectShows(shown, {{"options use", "1"}, {"options words", "sample.*jpg"}, {"options include", "1"},
                        {"options regular expression", "1"}, {"options words enabled", "1"}});
    PressOk(shown);
    Exit();
}

// The Advanced page: a typed thread count is applied (the slot bar shows that many rows), and
// ticking "Use article number instead of Message-Id" ticks "Set newsgroup before download".
TEST_F(GuiOptions, AdvancedValuesAreAppliedAndShownAgain) {
    std::string shown = ShowPage(StartAndOpenOptions("[Advanced]\nUseThreads=8\nSetGroup=0\nUseArticleId=0\n"), 4);
    const std::string threads = AdvancedItem(shown, "Amount of threads");
    const std::string articleNumbers = AdvancedItem(shown, "Use article number instead of Message-Id");
    const std::string setGroup = AdvancedItem(shown, "Set newsgroup before download");
    EXPECT_EQ(ValueOf(shown, threads), "8");
    EXPECT_EQ(ValueOf(shown, setGroup), "False");

    // The number has a spin button beside it while it is edited; its upper half counts up.
    EXPECT_EQ(Click(Line(shown, threads + " value at")), 0);
    ASSERT_TRUE(WaitUntil([&] { return Line(shown = Shown(), "options spin up at") != "<missing>"; })) << shown;
    EXPECT_EQ(Click(Line(shown, "options spin up at")), 0);
    Screenshot("gui-options-advanced-spin");
    EXPECT_EQ(Keys({"Return"}), 0);
    shown = ReportWhen(threads, "Amount of threads = 9");
    EXPECT_EQ(Click(Line(shown, threads + " value at")), 0);
    EXPECT_EQ(Keys({"ctrl+a"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", "3"}), 0);
    EXPECT_EQ(Keys({"Return"}), 0);
    shown = ReportWhen(threads, "Amount of threads = 3");
    EXPECT_EQ(Click(Line(shown, articleNumbers + " value at")), 0);
    shown = ReportWhen(articleNumbers, "Use article number instead of Message-Id = True");
    EXPECT_EQ(ValueOf(shown, setGroup), "True") << "the article number needs the group set";
    Screenshot("gui-options-advanced");

    PressOk(shown);
    shown = ReportWhen("slot rows", "3");
    ExpectShows(shown, {{"slot 0 on", "1"}, {"slot 2 on", "1"}});
    const std::string saved = ReadFile(settingsFile);
    for (const char* line : {"UseThreads=3", "SetGroup=1", "UseArticleId=1", "Thread3=0"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;

    shown = ShowPage(OpenOptions(), 4);
    EXPECT_EQ(ValueOf(shown, AdvancedItem(shown, "Amount of threads")), "3");
    EXPECT_EQ(ValueOf(shown, AdvancedItem(shown, "Use article number instead of Message-Id")), "True");
    PressOk(shown);
    Exit();
}

// A number below its range is refused as one above it: OK shows the page's range message once
// (the grid shows no box of its own), and the sheet stays with the number's editor open on it.
// The next click is the user's own: Cancel closes the sheet.
TEST_F(GuiOptions, AdvancedNumberBelowItsRangeIsRefusedOnce) {
    std::string shown = ShowPage(StartAndOpenOptions("[Advanced]\nSocketTimeout=10\n"), 4);
    const std::string timeout = AdvancedItem(shown, "Socket timeout (Seconds)");
    EXPECT_EQ(Click(Line(shown, timeout + " value at")), 0);
    EXPECT_EQ(Keys({"ctrl+a"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", "--", "-5"}), 0);
    EXPECT_EQ(Keys({"Return"}), 0);
    shown = ReportWhen(timeout, "Socket timeout (Seconds) = -5");

    const std::vector<std::string> before = VisibleWindows("^Morlavintex$");
    EXPECT_EQ(Click(Line(shown, "options ok at")), 0);
    std::vector<std::string> boxes;
    const auto newBoxes = [&] { return boxes = NewWindows(before, kAnyBox); };
    EXPECT_TRUE(WaitUntil([&] { return !newBoxes().empty(); })) << "the range message";
    ASSERT_EQ(boxes.size(), 1u);
    Screenshot("gui-options-advanced-below-range");
    EXPECT_TRUE(CloseBox(boxes[0], kAnyBox)) << "the box closed";
    shown = Shown();
    ExpectShows(shown, {{"options page", "4"}, {timeout, "Socket timeout (Seconds) = -5"}});
    EXPECT_NE(Line(shown, "options spin up at"), "<missing>") << "the editor is open";
    EXPECT_TRUE(newBoxes().empty()) << "a second box";

    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    Exit();
}

// A number still being typed is taken as Enter would take it when OK is given: by a click on
// OK, or by Enter pressed twice (the first ends the edit, the second presses the sheet's
// default button, OK). It is saved and shown when the sheet opens again. No report is taken
// between the typing and OK: its hand-over moves the focus away, which would end the edit.
TEST_F(GuiOptions, AdvancedNumberBeingTypedIsTakenByOk) {
    std::string shown = StartAndOpenOptions("[Advanced]\nConnectionRetries=4\n");
    std::string before = "4";
    for (const auto& [way, typed] : {std::pair{Leave::ClickOk, "6"}, std::pair{Leave::EnterTwice, "5"}}) {
        SCOPED_TRACE(std::string("typed ") + typed);
        shown = ShowPage(shown, 4);
        const std::string retries = AdvancedItem(shown, "Retries to connect to a newsserver");
        EXPECT_EQ(ValueOf(shown, retries), before);
        TypeInto(Line(shown, retries + " value at"), typed);
        Screenshot("gui-options-advanced-typing");
        LeaveAdvanced(shown, way);
        ReportWhen("options", "closed");
        const std::string saved = ReadFile(settingsFile);
        EXPECT_NE(saved.find("ConnectionRetries=" + std::string(typed) + "\n"), std::string::npos) << saved;
        shown = OpenOptions();
        before = typed;
    }
    shown = ShowPage(shown, 4);
    EXPECT_EQ(ValueOf(shown, AdvancedItem(shown, "Retries to connect to a newsserver")), "5");
    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    Exit();
}

// A number still being typed below its range is refused, whether OK is clicked, Enter pressed
// twice or another page's tab clicked: the page's range message once, and the sheet stays on
// the page. The field then takes the keys typed next, with no click: the digit replaces the
// number, and OK saves it.
TEST_F(GuiOptions, AdvancedNumberBeingTypedBelowItsRangeIsRefusedAndTypedAgain) {
    std::string shown = StartAndOpenOptions("[Advanced]\nSocketTimeout=10\n");
    std::string saved = "10";
    for (const auto& [way, digit] : {std::pair{Leave::ClickOk, "7"}, std::pair{Leave::EnterTwice, "8"},
                                     std::pair{Leave::ClickTab, "9"}}) {
        SCOPED_TRACE(std::string("then typed ") + digit);
        shown = ShowPage(shown, 4);
        const std::string timeout = AdvancedItem(shown, "Socket timeout (Seconds)");
        EXPECT_EQ(ValueOf(shown, timeout), saved);
        const std::vector<std::string> before = VisibleWindows(kAnyBox);
        TypeInto(Line(shown, timeout + " value at"), "-5");
        LeaveAdvanced(shown, way);
        std::vector<std::string> boxes;
        EXPECT_TRUE(WaitUntil([&] { return !(boxes = NewWindows(before, kAnyBox)).empty(); })) << "the range message";
        ASSERT_EQ(boxes.size(), 1u);
        Screenshot("gui-options-advanced-typed-below-range");
        EXPECT_TRUE(CloseBox(boxes[0], kAnyBox)) << "the box closed";

        // The sheet active again, as the window manager leaves it: the keys go where its focus is.
        const std::vector<std::string> sheets = VisibleWindows("^Options\\.\\.\\.$");
        ASSERT_EQ(sheets.size(), 1u) << "the sheet stays open";
        EXPECT_EQ(Xdotool({"windowactivate", "--sync", sheets[0]}), 0);
        EXPECT_EQ(Xdotool({"type", "--delay", "20", digit}), 0);
        EXPECT_EQ(Keys({"Return"}), 0);
        shown = Shown();
        Screenshot("gui-options-advanced-typed-again");
        ExpectShows(shown, {{"options page", "4"}, {timeout, "Socket timeout (Seconds) = " + std::string(digit)}});
        EXPECT_TRUE(NewWindows(before, kAnyBox).empty()) << "a second box";
        PressOk(shown);
        const std::string file = ReadFile(settingsFile);
        EXPECT_NE(file.find("SocketTimeout=" + std::string(digit) + "\n"), std::string::npos) << file;
        shown = OpenOptions();
        saved = digit;
    }
    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    Exit();
}

// A number field emptied while it is being typed reads as 0 when OK is given, as a value without
// digits in the settings file does: out of range ("Amount of threads") it is refused with the
// page's range message and the sheet stays; in range ("Socket timeout") 0 is saved. The grid
// shows no box of its own.
TEST_F(GuiOptions, AdvancedNumberEmptiedReadsAsZero) {
    std::string shown = ShowPage(StartAndOpenOptions("[Advanced]\nUseThreads=8\nSocketTimeout=10\n"), 4);
    const std::string threads = AdvancedItem(shown, "Amount of threads");
    const std::string timeout = AdvancedItem(shown, "Socket timeout (Seconds)");
    const std::vector<std::string> before = VisibleWindows(kAnyBox);
    EXPECT_EQ(Click(Line(shown, threads + " value at")), 0);
    EXPECT_EQ(Keys({"ctrl+a", "BackSpace"}), 0);
    EXPECT_EQ(Click(Line(shown, "options ok at")), 0);
    std::vector<std::string> boxes;
    EXPECT_TRUE(WaitUntil([&] { return !(boxes = NewWindows(before, kAnyBox)).empty(); })) << "the range message";
    ASSERT_EQ(boxes.size(), 1u);
    Screenshot("gui-options-advanced-emptied");
    EXPECT_EQ(NewWindows(before, "^Morlavintex$"), boxes) << "the page's message, not the grid's";
    EXPECT_TRUE(CloseBox(boxes[0], kAnyBox)) << "the box closed";
    ASSERT_EQ(VisibleWindows("^Options\\.\\.\\.$").size(), 1u) << "the sheet stays open";
    shown = Shown();
    ExpectShows(shown, {{"options page", "4"}, {threads, "Amount of threads = 0"}});

    TypeInto(Line(shown, threads + " value at"), "3");
    EXPECT_EQ(Keys({"Return"}), 0);
    EXPECT_EQ(Click(Line(shown, timeout + " value at")), 0);
    EXPECT_EQ(Keys({"ctrl+a", "BackSpace"}), 0);
    PressOk(shown);
    EXPECT_TRUE(NewWindows(before, kAnyBox).empty()) << "a box";
    const std::string file = ReadFile(settingsFile);
    for (const char* line : {"UseThreads=3\n", "SocketTimeout=0\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << file;
    Exit();
}

// Edit Groups from the groups list's menu opens the sheet at the Groups page, with the
// subscribed group ticked at the top of the list; Cancel changes nothing.
TEST_F(GuiOptions, EditGroupsOpensAtTheGroupsPage) {
    const std::string downloads = temp.root() + "/downloads/";
    ASSERT_TRUE(EnsureDataDir());
    const std::string settings = "[Groups]\nGroup0=alt.binaries.edited\nGroupDir0=" + downloads + "\n";
    ASSERT_TRUE(WriteFile(settingsFile, settings));
    program = StartFirst();
    windowId = WindowId();
    std::string shown = Shown();
    ASSERT_EQ(Line(shown, "group 0"), "alt.binaries.edited | Never...");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    const std::string at = Line(shown, "group 0 at");
    EXPECT_EQ(Xdotool({"mousemove", "--sync", at.substr(0, at.find(' ')), at.substr(at.find(' ') + 1), "click", "3"}), 0);
    EXPECT_EQ(Keys({"Down", "Down", "Down", "Return"}), 0);  // Scan, Browse Dir..., Edit Groups
    shown = ReportWhen("options page", "1");
    ExpectShows(shown, {{"options row 0", "alt.binaries.edited | " + downloads}, {"options row 0 ticked", "1"}});
    Screenshot("gui-options-edit-groups");
    EXPECT_EQ(Click(Line(shown, "options cancel at")), 0);
    ReportWhen("options", "closed");
    EXPECT_EQ(ReadFile(settingsFile), settings) << "Cancel writes nothing";
    Exit();
}

// The session ends while the groups page's warning about an incomplete list is on screen, in
// front of the sheet: the box and the sheet are closed as if cancelled, and the program ends at
// once with its settings saved.
TEST_F(GuiOptions, TerminationSignalWithTheIncompleteListWarningOpen) {
    FakeNntpServer server;
    server.SetDefaultScript(ListBreaksBeforeItsEnd());
    std::string shown = StartAndOpenOptions("[Newsservers]\nServer0=127.0.0.1\nServer0Port=" +
                                            std::to_string(server.port()) + "\n");
    shown = ShowPage(shown, 1);
    const std::vector<std::string> before = VisibleWindows("^Morlavintex$");
    EXPECT_EQ(Click(Line(shown, "options retrieve at")), 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("^Morlavintex$").size() > before.size(); })) << "the warning";
    Screenshot("gui-options-signal-warning");
    ASSERT_EQ(std::remove(settingsFile.c_str()), 0);
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program, std::chrono::seconds(10)), 0) << ReadFile(output);
    EXPECT_NE(ReadFile(settingsFile).find("Server0=127.0.0.1"), std::string::npos) << "the settings were saved";
}

// The session ends while a folder picker of the groups page (the base download folder's, a
// group's) is open over the sheet: the picker and then the sheet are closed as if cancelled, and
// the program ends at once with its settings saved.
TEST_F(GuiOptions, TerminationSignalWithAFolderPickerOverTheSheet) {
    const struct {
        const char* button;
        const char* title;
        const char* screenshot;
    } pickers[] = {
        {"options base dir browse at", "^Choose Folder for base download directory$",
         "gui-options-signal-base-dir-picker"},
        {"options dir browse at", "^Choose Folder for group$", "gui-options-signal-group-dir-picker"},
    };
    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker.button);
        const std::string shown = ShowPage(StartAndOpenOptions(ServerAndGroup(119)), 1);
        EXPECT_EQ(Click(Line(shown, picker.button)), 0) << shown;
        const std::string pickerId = WindowId(picker.title);
        ASSERT_FALSE(pickerId.empty()) << ReadFile(output);
        EXPECT_EQ(Xdotool({"windowsize", "--sync", pickerId, "640", "420"}), 0);  // the sheet shows below it
        Screenshot(picker.screenshot);
        ExpectSignalEndsTheProgram();
    }
}

// Three modal windows: the warning about an incomplete group list arrives while the base
// download folder's picker is open over the sheet, and the session ends with all three on
// screen.
TEST_F(GuiOptions, TerminationSignalWithAWarningOverAFolderPickerOverTheSheet) {
    FakeNntpServer server;
    FakeConnectionScript broken = ListBreaksBeforeItsEnd();
    broken.replyDelayMs = 1000;  // the picker is open before the list breaks
    server.SetDefaultScript(broken);
    const std::string shown = ShowPage(StartAndOpenOptions(ServerAndGroup(server.port())), 1);
    const std::vector<std::string> before = VisibleWindows("^Morlavintex$");
    EXPECT_EQ(Click(Line(shown, "options retrieve at")), 0);
    EXPECT_EQ(Click(Line(shown, "options base dir browse at")), 0);
    const std::string picker = WindowId("^Choose Folder for base download directory$");
    ASSERT_FALSE(picker.empty()) << ReadFile(output);
    EXPECT_EQ(Xdotool({"windowsize", "--sync", picker, "640", "420"}), 0);  // the sheet shows below it
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("^Morlavintex$").size() > before.size(); })) << "the warning";
    Screenshot("gui-options-signal-warning-over-picker");
    ExpectSignalEndsTheProgram();
}
