// The Options sheet in the real program: each page driven with the mouse and keys, its values
// applied on OK and shown again when the sheet reopens; the groups page fetches the group list
// from the real news server and subscribes a group.
#include <string>

#include "GuiSession.h"
#include "InnServer.h"
#include "store/DataDir.h"

namespace {
const char* const kGroup = "morlavintex.test.options";

class GuiOptions : public GuiProgramTest {
protected:
    // What the window shows now. The report's hand-over raises the main window; with no window
    // manager on the test display the open sheet is then raised again by hand.
    std::string Shown() {
        std::string shown = ReportNow();
        if (Line(shown, "options page") != "<missing>") EXPECT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^Options\\.\\.\\.$", "windowraise"}), 0);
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
        EXPECT_EQ(Xdotool({"type", "--delay", "20", text}), 0);
    }
    std::string PressOk(const std::string& shown) {
        EXPECT_EQ(Click(Line(shown, "options ok at")), 0) << shown;
        return ReportWhen("options", "closed");
    }
    void Exit() { ExitWithKey(program, windowId); }

    const std::string settingsFile = temp.dataDir() + "Morlavintex.ini";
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
