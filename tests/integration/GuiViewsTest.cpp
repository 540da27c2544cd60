// The main window's lists against the real news server: a subscribed group is selected and
// scanned, its files shown (names, part counts, a multigroup that expands), one is grabbed and
// passes through the Queue tab to the Log tab and onto the disk. And a group of a million rows,
// a selected queue row dragged, and the groups list's saved height.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "GuiSession.h"
#include "InnServer.h"
#include "store/DataDir.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "support/LargeGroup.h"
#include "support/SampleNzb.h"

namespace {
const char* const kGroup = "morlavintex.test.views";

class GuiViews : public GuiProgramTest {
protected:
    static void SetUpTestSuite() { started = InnServer::PrepareGroup(kGroup); }

    // Starts the program on an NZB file of three one-part files, which the queue then shows in
    // the order first, second, third; the report that shows them.
    std::string StartWithThreeQueued(pid_t& program) {
        NzbWriter nzb;
        int64_t bytes = 1000;
        for (const std::string name : {"first.bin", "second.bin", "third.bin"}) {
            nzb.AddFile(name + " (1/1)", "alt.binaries.test");
            nzb.AddSegment(bytes += 1000, 1, "<" + name + "@example.com>");
        }
        EXPECT_TRUE(WriteFile(temp.root() + "/three.nzb", nzb.Text()));
        program = StartFirst({temp.root() + "/three.nzb"});
        return ReportWhenImported("3");
    }

    static inline std::string started;
};
}  // namespace

TEST_F(GuiViews, SelectScanExpandGrabThroughQueueAndLog) {
    ASSERT_EQ(started, "") << "INN is not usable";
    const std::string tag = InnServer::RunTag();
    const std::string picture = PostFile(kGroup, "pic-" + tag + ".bin", 300000, 1000);  // three parts
    PostFile(kGroup, "set-" + tag + ".part1.rar", 150000, 1000);                         // a post of two files
    PostFile(kGroup, "set-" + tag + ".part2.rar", 60000, 1000);
    const std::string downloads = temp.root() + "/downloads";
    // The Header column is too narrow for the subjects: they show whole as the rows' tip.
    ASSERT_TRUE(WriteInnSettings(kGroup, downloads, "[Speed]\nUse=1\nVal=50\n[Window]\nViewColumn0=120\n"));

    const pid_t program = StartFirst();
    const std::string windowId = WindowId();
    std::string shown = SettledReport();
    ASSERT_EQ(Line(shown, "groups"), "1");
    EXPECT_EQ(Line(shown, "group 0"), std::string(kGroup) + " | Never...");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);

    // Selecting the group shows it on the List tab; Ctrl+S scans it.
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    ReportWhen("list shows", kGroup);
    shown = ScanShownGroup();

    // The filter shows this run's files: the picture with its three parts, the collapsed post.
    EXPECT_EQ(Click(Line(shown, "filter at")), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", tag}), 0);
    shown = ReportWhen("list rows", "2");
    const long pictureRow = RowWith(shown, "pic-" + tag + ".bin");
    const long postRow = RowWith(shown, "set-" + tag);
    ASSERT_GE(pictureRow, 0) << shown;
    ASSERT_GE(postRow, 0) << shown;
    const std::string pictureKey = "list row " + std::to_string(pictureRow);
    const std::string postKey = "list row " + std::to_string(postRow);
    EXPECT_EQ(Line(shown, pictureKey + " state"), "1");  // complete
    EXPECT_NE(Line(shown, pictureKey).find(" | 3 | "), std::string::npos) << Line(shown, pictureKey);
    EXPECT_EQ(Line(shown, postKey + " state"), "7");     // a multigroup parent of two files
    EXPECT_NE(Line(shown, postKey).find(" | 2 | "), std::string::npos) << Line(shown, postKey);

    // A subject cut short by its column shows whole as the tip.
    EXPECT_EQ(Line(shown, "list tip"), "");
    const std::string subject = Line(shown, pictureKey).substr(0, Line(shown, pictureKey).find(" | "));
    const std::string pictureAt = Line(shown, pictureKey + " at");
    EXPECT_EQ(Xdotool({"mousemove", "--sync", pictureAt.substr(0, pictureAt.find(' ')), pictureAt.substr(pictureAt.find(' ') + 1)}), 0);
    EXPECT_EQ(Line(ReportWhen("list tip", subject), "list tip"), subject);

    // Its box expands it.
    EXPECT_EQ(Click(Line(shown, postKey + " box at")), 0);
    shown = ReportWhen("list rows", "4");
    EXPECT_GE(RowWith(shown, "set-" + tag + ".part2.rar"), 0) << shown;
    Screenshot("gui-views-list");

    // Enter grabs the selected picture; it waits in the queue (the speed limit slows it down).
    const long picture2 = RowWith(shown, "pic-" + tag + ".bin");
    EXPECT_EQ(Click(Line(shown, "list row " + std::to_string(picture2) + " at")), 0);
    EXPECT_EQ(Keys({"Return"}), 0);
    EXPECT_EQ(Keys({"ctrl+l"}), 0);  // the Queue tab
    shown = ReportWhen("list shows", "queue");
    EXPECT_EQ(Line(shown, "tab"), "1");
    EXPECT_EQ(RowWith(shown, "pic-" + tag + ".bin"), 0) << shown;
    Screenshot("gui-views-queue");

    // Done, it is in the log and on the disk.
    const std::string file = downloads + "/pic-" + tag + ".bin";
    EXPECT_TRUE(WaitUntil([&] { return FileExists(file) && ReadFile(file).size() == picture.size(); }, std::chrono::seconds(90)));
    EXPECT_TRUE(ReadFile(file) == picture);
    ReportWhen("work running", "0");
    EXPECT_EQ(Keys({"ctrl+l"}), 0);  // the Log tab
    shown = ReportWhen("list shows", "log");
    const long logged = RowWith(shown, "pic-" + tag + ".bin");
    ASSERT_GE(logged, 0) << shown;
    EXPECT_EQ(Line(shown, "list row " + std::to_string(logged) + " state"), "5");  // downloaded

    ExitWithKey(program, windowId);
}

// A million rows: the list opens the group, jumps to the last row and back, and sorts by a
// column as background work while the window keeps answering; the process's peak memory is
// reported.
using GuiMillionRows = GuiProgramTest;

// The process's peak resident memory so far (VmHWM), as /proc gives it ("332796 kB").
std::string PeakMemory(pid_t process) {
    const std::string status = ReadFile("/proc/" + std::to_string(process) + "/status");
    const size_t peak = status.find("VmHWM:");
    if (peak == std::string::npos) return "?";
    const size_t value = status.find_first_not_of(" \t", peak + 6);
    return status.substr(value, status.find('\n', value) - value);
}

TEST_F(GuiMillionRows, OpenScrollAndSortWhileTheWindowAnswers) {
    ASSERT_TRUE(EnsureDataDir());
    {
        auto group = std::make_shared<Group>();
        ASSERT_EQ(group->Open("alt.binaries.million"), 1);
        ASSERT_EQ(FillLargeGroup(*group, {.loneFiles = 990'000, .posts = 10'000, .filesPerPost = 5}), 1'050'000);
        ASSERT_EQ(group->Count(), 1'000'000);
        group->Close();
        OpenGroups().Clear();
    }
    ASSERT_TRUE(WriteFile(temp.dataDir() + "Morlavintex.ini", "[Groups]\nGroup0=alt.binaries.million\n"));

    const pid_t program = StartFirst();
    const std::string windowId = WindowId();
    std::string shown = SettledReport();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "list rows") == "1000000"; })) << shown;
    const std::string firstRow = Line(shown, "list row 0");
    EXPECT_NE(firstRow.find("archive_0"), std::string::npos) << firstRow;  // a post's parent

    // To the last row and back.
    EXPECT_EQ(Click(Line(shown, "list row 1 at")), 0);
    EXPECT_EQ(Keys({"End"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "list row 999999") != "<missing>"; })) << shown;
    EXPECT_NE(Line(shown, "list row 999999").find("picture_file"), std::string::npos);
    EXPECT_EQ(Keys({"Home"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "list top") == "0"; })) << shown;
    EXPECT_EQ(Line(shown, "list row 0"), firstRow);
    // Typing selects the first row (it never searches the million rows for the letter).
    EXPECT_EQ(Keys({"End", "p"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Line(shown = ReportNow(), "selected") == "1" && Line(shown, "list top") == "0"; }))
        << shown;

    const std::string beforeSort = PeakMemory(program);

    // A click on the Size heading sorts the million as background work; the window answers
    // meanwhile, and shows the sorted rows when the work has ended.
    EXPECT_EQ(Click(Line(shown, "header 2 at")), 0);
    bool answeredWhileSorting = false;
    EXPECT_TRUE(WaitUntil([&] {
        shown = ReportNow();
        answeredWhileSorting = answeredWhileSorting || Line(shown, "busy") == "1";
        return Line(shown, "busy") == "0" && Line(shown, "list row 0") != firstRow;
    }, std::chrono::seconds(300))) << shown;
    EXPECT_TRUE(answeredWhileSorting);
    EXPECT_EQ(Line(shown, "list rows"), "1000000");
    Screenshot("gui-views-million");

    const std::string afterSort = PeakMemory(program);
    std::printf("million rows, peak memory: %s after opening and scrolling, %s after sorting\n", beforeSort.c_str(),
                afterSort.c_str());
    RecordProperty("peak_memory_before_sort", beforeSort);
    RecordProperty("peak_memory_after_sort", afterSort);
    ExitWithKey(program, windowId);
}

// A queue row that is selected already is dragged to the end of the queue: afterwards it is the
// only selected row, and the row that came to sit where the drag began is not selected with it.
TEST_F(GuiViews, DraggedQueueRowIsTheOnlySelectedRow) {
    pid_t program = -1;
    std::string shown = StartWithThreeQueued(program);
    const std::string windowId = WindowId();
    const std::string dragged = Line(shown, "list row 0");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Click(Line(shown, "list row 0 at")), 0);
    shown = ReportWhen("list row 0 selected", "1");

    // Pressed on the selected row, moved down to the last row a few pixels at a time, released.
    // The pointer is on the row from the click: the press needs no move.
    int x = 0, fromY = 0, toY = 0;
    std::istringstream(Line(shown, "list row 0 at")) >> x >> fromY;
    std::istringstream(Line(shown, "list row 2 at")) >> x >> toY;
    EXPECT_EQ(Xdotool({"mousedown", "1"}), 0);
    for (int y = fromY + 3; y < toY; y += 3) Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    EXPECT_EQ(Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(toY), "mouseup", "1"}), 0);
    shown = ReportWhen("list row 2", dragged);
    Screenshot("gui-views-queue-drag");
    ExpectShows(shown, {{"selected", "1"},
                        {"selected pane", "1 Sel."},
                        {"list row 0 selected", "0"},
                        {"list row 1 selected", "0"},
                        {"list row 2 selected", "1"}});
    ExitWithKey(program, windowId);
}

// A click on a heading sorts by its column; its arrow stands beside the heading's text, before
// a right-aligned one and after a left-aligned one, and leaves the heading sorted before.
TEST_F(GuiViews, SortArrowStandsBesideTheHeading) {
    pid_t program = -1;
    std::string shown = StartWithThreeQueued(program);
    const std::string windowId = WindowId();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Click(Line(shown, "header 2 at")), 0);  // Size, right-aligned: the largest first
    shown = ReportWhen("list row 0", Line(shown, "list row 2"));
    ExpectShows(shown, {{"header 0", "Header"}, {"header 2", "\u25BC Size"}});
    Screenshot("gui-views-sort-arrow");
    EXPECT_EQ(Click(Line(shown, "header 0 at")), 0);  // Header, left-aligned
    shown = ReportWhen("header 2", "Size");
    EXPECT_EQ(Line(shown, "header 0"), "Header \u25B2");
    ExitWithKey(program, windowId);
}

// The groups list opens at its saved height, whatever the number of slot rows above it.
TEST_F(GuiViews, GroupsListOpensAtItsSavedHeight) {
    for (const std::string threads : {"1", "8"}) {
        ASSERT_TRUE(EnsureDataDir());
        ASSERT_TRUE(WriteFile(temp.dataDir() + "Morlavintex.ini",
                              "[Advanced]\nUseThreads=" + threads + "\n[Window]\nGroupsHeight=120\n"));
        const pid_t program = StartFirst();
        const std::string shown = ReportWhen("groups height", "120");
        EXPECT_EQ(Line(shown, "slot rows"), threads);
        ExitWithKey(program, WindowId());
    }
}
