// Find/Filter and Autograb All in the real window against the real news server: on a scanned
// group the Find/Filter dialog selects every row whose subject holds the text; then Autograb All,
// chosen from the File menu, scans the group again and grabs every row the list shows, each file
// landing byte for byte in the group's folder and in the Log tab. A long search over a hostile
// list is stopped by Cancel on its dialog and by the Stop command.
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GuiSession.h"
#include "InnServer.h"
#include "store/DataDir.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "support/LargeGroup.h"

namespace {
const char* const kGroup = "morlavintex.test.find";

class GuiFind : public GuiProgramTest {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }

    // A report raises the main window (a second start hands over to it): the dialog comes back
    // on top, with the keyboard.
    void OnTop(const std::string& windowId) {
        EXPECT_EQ(Xdotool({"windowraise", windowId}), 0);
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    }

    // The listed rows (of the first 40) whose texts hold `text`.
    static std::vector<long> RowsWith(const std::string& report, const std::string& text) {
        std::vector<long> found;
        const long rows = std::stol(Line(report, "list rows"));
        for (long row = 0; row < rows && row < 40; ++row)
            if (Line(report, "list row " + std::to_string(row)).find(text) != std::string::npos) found.push_back(row);
        return found;
    }

    // Opens a Find/Filter dialog and starts "Select all matching items." for `pattern` as a
    // regular expression; the report once the search runs.
    std::string StartRegexSelectAll(const std::string& windowId, const std::string& pattern) {
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
        EXPECT_EQ(Keys({"ctrl+f"}), 0);
        std::string shown = ReportWhen("find dialog open", "1");
        const std::string dialogId = WindowId("^Find/Filter$");
        OnTop(dialogId);
        EXPECT_EQ(Click(Line(shown, "find text at")), 0);
        EXPECT_EQ(Keys({"ctrl+a", "BackSpace"}), 0);
        EXPECT_EQ(Xdotool({"type", "--delay", "20", pattern}), 0);
        if (Line(shown, "find regex") != "1") {
            EXPECT_EQ(Click(Line(shown, "find regex at")), 0);
        }
        if (Line(shown, "find action") != "Select all matching items.") {
            EXPECT_EQ(Click(Line(shown, "find action at")), 0);
            std::this_thread::sleep_for(std::chrono::seconds(1));  // the action list pops up
            EXPECT_EQ(Keys({"Down", "Return"}), 0);
        }
        shown = ReportWhen([&](const std::string& r) {
            return Line(r, "find action") == "Select all matching items." && Line(r, "find regex") == "1" &&
                   Line(r, "find text") == pattern;
        }, "the search set up");
        OnTop(dialogId);
        EXPECT_EQ(Click(Line(shown, "find next at")), 0);
        return ReportWhen("find searching", "1");
    }

    static inline std::string started;
};
}  // namespace

TEST_F(GuiFind, SelectAllMatchingThenAutograbAll) {
    ASSERT_EQ(started, "") << "INN is not usable";
    const std::string tag = InnServer::RunTag();
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string name : {"find-" + tag + "-one.bin", "other-" + tag + ".bin", "find-" + tag + "-two.bin"})
        files.emplace_back(name, PostFile(kGroup, name, 20000, 5000));
    const std::string downloads = temp.root() + "/downloads";
    ASSERT_TRUE(WriteInnSettings(kGroup, downloads));

    const pid_t program = StartFirst();
    const std::string windowId = WindowId();
    std::string shown = SettledReport();
    EXPECT_EQ(Line(shown, "autograb enabled"), "1");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);

    // The group, scanned, and filtered to this run's three files.
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    ReportWhen("list shows", kGroup);
    shown = ScanShownGroup();
    EXPECT_EQ(Click(Line(shown, "filter at")), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", tag}), 0);
    shown = ReportWhen("list rows", "3");
    const std::vector<long> matching = RowsWith(shown, "find-" + tag);
    ASSERT_EQ(matching.size(), 2u) << shown;

    // Ctrl+F opens the dialog; the text, the action "Select all matching items.", Find Next.
    EXPECT_EQ(Keys({"ctrl+f"}), 0);
    shown = ReportWhen("find dialog open", "1");
    EXPECT_EQ(Line(shown, "find title"), "Find/Filter");
    EXPECT_EQ(Line(shown, "find actions"), "4");
    EXPECT_EQ(Line(shown, "find action"), "Find next matching item.");
    EXPECT_EQ(Line(shown, "find down"), "1");
    EXPECT_EQ(Line(shown, "find whole word enabled"), "1");
    const std::string dialogId = WindowId("^Find/Filter$");
    OnTop(dialogId);
    EXPECT_EQ(Click(Line(shown, "find text at")), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", "FIND-" + tag}), 0);  // no Match case: any case matches
    EXPECT_EQ(Click(Line(shown, "find action at")), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the action list pops up
    EXPECT_EQ(Keys({"Down", "Return"}), 0);
    shown = ReportWhen("find action", "Select all matching items.");
    EXPECT_EQ(Line(shown, "find text"), "FIND-" + tag);
    OnTop(dialogId);
    EXPECT_EQ(Click(Line(shown, "find next at")), 0);
    shown = ReportWhen("selected", "2");
    std::string selectedRows;
    for (long row : matching) selectedRows += (selectedRows.empty() ? "" : " ") + std::to_string(row);
    EXPECT_EQ(Line(shown, "find selected rows"), selectedRows);
    EXPECT_EQ(Line(shown, "list rows"), "3");  // selecting removes nothing

    // The dialog over the list with the two rows selected; Cancel closes it.
    OnTop(dialogId);
    Screenshot("gui-find-dialog");
    EXPECT_EQ(Click(Line(shown, "find cancel at")), 0);
    ReportWhen("find dialog open", "0");

    // Autograb All from the File menu: every row the list shows is grabbed and downloaded.
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"alt+f"}), 0);
    EXPECT_EQ(Keys({"a"}), 0);
    shown = ReportWhen("autograb running", "1");
    EXPECT_EQ(Line(shown, "autograb enabled"), "0");
    EXPECT_EQ(Line(shown, "work running"), "1");
    EXPECT_TRUE(WaitUntil([&] {
        shown = ReportNow();
        return Line(shown, "autograb running") == "0" && Line(shown, "work running") == "0";
    }, std::chrono::seconds(120))) << shown;
    EXPECT_EQ(Line(shown, "autograb enabled"), "1");
    for (const auto& [name, data] : files) {
        const std::string path = downloads + "/" + name;
        EXPECT_TRUE(FileExists(path) && ReadFile(path) == data) << path;
    }

    EXPECT_EQ(Keys({"ctrl+l", "ctrl+l"}), 0);  // List, Queue, Log
    shown = ReportWhen("list shows", "log");
    EXPECT_EQ(RowsWith(shown, tag).size(), files.size()) << shown;
    for (long row : RowsWith(shown, tag)) EXPECT_EQ(Line(shown, "list row " + std::to_string(row) + " state"), "5");
    Screenshot("gui-autograb-log");

    ExitWithKey(program, windowId);
}

// 100,000 rows of 1000-byte subjects searched for "(.*)(.*)(.*)[=]", which only the last row's
// subject holds: the search takes many seconds, and the window answers throughout. Cancel on its
// dialog stops it, and so does the Stop command on a second one; the last row is never reached,
// so nothing is selected either time.
TEST_F(GuiFind, CancelAndStopEndALongSearch) {
    const std::string hostile = "alt.binaries.hostile";
    ASSERT_TRUE(WriteInnSettings(hostile, ""));
    {
        auto group = std::make_shared<Group>();
        ASSERT_EQ(group->Open(hostile), 1);
        LargeGroupShape shape;
        shape.loneFiles = 100'000;
        shape.subjectBytes = 1000;
        ASSERT_EQ(FillLargeGroup(*group, shape), shape.loneFiles);
        SqlStatement lastRow(*group->Database());
        lastRow.PrepareUncached("UPDATE attachments SET filename=filename||'=' WHERE sortorder=?");
        lastRow.Bind(1, shape.loneFiles);
        ASSERT_EQ(lastRow.StepChanges(), 1);
        group->Close();
        OpenGroups().Clear();
    }
    const pid_t program = StartFirst();
    const std::string windowId = WindowId();
    std::string shown = SettledReport();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    shown = ReportWhen("list shows", hostile);
    EXPECT_EQ(Line(shown, "list rows"), "100000");

    const std::string pattern = "(.*)(.*)(.*)[=]";
    shown = StartRegexSelectAll(windowId, pattern);
    EXPECT_EQ(Line(shown, "stop enabled"), "1");
    Screenshot("gui-find-long-search");
    EXPECT_EQ(Click(Line(shown, "find cancel at")), 0);
    shown = ReportWhen([](const std::string& r) {
        return Line(r, "find searching") == "0" && Line(r, "find dialog open") == "0";
    }, "the search stopped by Cancel");
    EXPECT_EQ(Line(shown, "selected"), "0");
    EXPECT_EQ(Line(shown, "stop enabled"), "0");

    shown = StartRegexSelectAll(windowId, pattern);
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"ctrl+o"}), 0);  // Stop
    shown = ReportWhen("find searching", "0");
    EXPECT_EQ(Line(shown, "selected"), "0");
    EXPECT_EQ(Line(shown, "find dialog open"), "1");
    Screenshot("gui-find-stopped");

    ExitWithKey(program, windowId);
}
