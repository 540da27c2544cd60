// The transfer controls in the real window: an NZB served slowly by the fake news server is
// started by a Grab At a few seconds ahead; the status bar shows the speed, the megabytes and
// the remaining work; Pause holds every byte back and Resume goes on; a slot's kill button
// stops its file; Stop ends the run. And what a close leaves: a termination signal during a
// download keeps it for the next start; Exit right after a finished download ends at once.
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GuiSession.h"
#include "InnServer.h"
#include "store/DataDir.h"
#include "support/FakeNntpServer.h"
#include "support/SampleEncoders.h"
#include "support/SampleNzb.h"

namespace {
const char* const kGroup = "alt.binaries.transfer";

// Whether the log database holds the file as downloaded (read without changing it).
bool LoggedDone(const std::string& logDatabase, const std::string& name) {
    sqlite3* database = nullptr;
    bool done = false;
    if (sqlite3_open_v2(logDatabase.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM attachments WHERE state=5 AND instr(filename, ?)", -1,
                               &count, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(count, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            done = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) > 0;
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(database);
    return done;
}

// The names of the entries in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class GuiTransfer : public GuiProgramTest {
protected:
    // Files of `parts` yEnc parts of 20,000 bytes, posted to the fake server and listed in an NZB.
    std::string WriteNzb(int files, int parts) {
        server.AddGroup(kGroup);
        NzbWriter nzb;
        int64_t number = 1;
        for (int file = 0; file < files; ++file) {
            const std::string name = "transfer" + std::to_string(file) + ".bin";
            const auto post = YencPost(FastRandomBytes(static_cast<size_t>(parts) * 20000, file + 1), name, 20000);
            nzb.AddFile("\"" + name + "\" yEnc (1/" + std::to_string(parts) + ")", kGroup);
            for (int part = 0; part < parts; ++part) {
                FakeArticle article;
                article.messageId = "<" + name + "." + std::to_string(part + 1) + "@transfer>";
                article.group = kGroup;
                article.number = number++;
                article.body = ServerText(post[static_cast<size_t>(part)]);
                nzb.AddSegment(static_cast<int64_t>(article.body.size()), part + 1, article.messageId);
                server.AddArticle(std::move(article));
            }
        }
        const std::string path = temp.root() + "/transfer.nzb";
        EXPECT_TRUE(WriteFile(path, nzb.Text()));
        return path;
    }

    // The settings of a program that reads from the fake server with the [Advanced] lines
    // `advanced` (each ending in a line end). False when they cannot be written.
    bool WriteServerSettings(const std::string& advanced) {
        return EnsureDataDir() &&
               WriteFile(temp.dataDir() + "Morlavintex.ini", "[Newsservers]\nServer0=127.0.0.1\nServer0Port=" +
                                                                 std::to_string(server.port()) +
                                                                 "\n[Advanced]\nConnectionRetries=2\n" + advanced);
    }
    // Reports until `holds` is true of one; that report.
    std::string ReportWhere(const std::function<bool(const std::string&)>& holds, const char* what) {
        std::string shown;
        EXPECT_TRUE(WaitUntil([&] { return holds(shown = ReportNow()); })) << what << "\n" << shown;
        return shown;
    }
    static int SecondOfTheMinute() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_sec;
    }
    static int64_t Number(const std::string& report, const std::string& key) {
        return std::atoll(Line(report, key).c_str());
    }

    FakeNntpServer server;
};
}  // namespace

TEST_F(GuiTransfer, GrabAtStartsTheRunThenPauseResumeKillAndStop) {
    FakeConnectionScript slow;
    slow.replyDelayMs = 150;  // about 130 KB/s per connection
    server.SetDefaultScript(slow);
    const std::string nzb = WriteNzb(2, 200);
    ASSERT_TRUE(WriteServerSettings("UseThreads=2\n"));

    const pid_t program = StartFirst({nzb});
    const std::string windowId = WindowId();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    std::string shown = ReportWhere([](const std::string& r) { return Line(r, "tasks pane").rfind("2 Tasks", 0) == 0; },
                                    "the imported files are queued");
    EXPECT_EQ(Line(shown, "stats timer"), "0");
    EXPECT_EQ(Line(shown, "stop enabled"), "0");
    EXPECT_EQ(Line(shown, "pause tool pressed"), "0");

    // Grab At, a few seconds ahead: the seconds of the time picker go up. On a loaded machine a
    // key can reach the menu before it is open, so a walk that opened something else is closed
    // and walked again.
    const auto grabAtDialogShown = [&] { return Line(ReportNow(), "grab at dialog time at") != "<missing>"; };
    // The picker's seconds go round without carrying into the minutes: eight seconds up from
    // :52 or later would be a past time. Late in a minute, the dialog opens in the next one.
    while (SecondOfTheMinute() >= 40) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
        for (const char* key : {"F10", "Right", "Down", "Down", "Down", "Down", "Return"}) {  // Item, "Grab at..."
            EXPECT_EQ(Keys({key}), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        if (WaitUntil(grabAtDialogShown, std::chrono::seconds(10))) break;
        for (int close = 0; close < 3; ++close) EXPECT_EQ(Keys({"Escape"}), 0);
    }
    shown = ReportWhere([](const std::string& r) { return Line(r, "grab at dialog time at") != "<missing>"; },
                        "Grab At's dialog opens");
    // The report's start raised the main window; the dialog comes back on top.
    const std::string dialogId = WindowId("^Select date/time$");
    EXPECT_EQ(Xdotool({"windowraise", dialogId}), 0);
    EXPECT_EQ(Click(Line(shown, "grab at dialog time at")), 0);
    EXPECT_EQ(Keys({"Right", "Right"}), 0);  // from the hours to the seconds
    for (int second = 0; second < 8; ++second) EXPECT_EQ(Keys({"Up"}), 0);
    Screenshot("gui-transfer-grab-at");
    EXPECT_EQ(Click(Line(shown, "grab at dialog ok at")), 0);
    shown = ReportWhere([](const std::string& r) { return Line(r, "grab at") != "none"; }, "a Grab At is set");
    const int64_t target = Number(shown, "grab at");
    EXPECT_GT(target, Number(shown, "now"));
    EXPECT_LE(target, Number(shown, "now") + 30);
    EXPECT_EQ(Line(shown, "stop enabled"), "0");  // nothing runs before the moment
    EXPECT_EQ(Line(shown, "pane 2").rfind("Grab At... start at: ", 0), 0u) << Line(shown, "pane 2");

    // At the moment the run starts; the status bar's figures move.
    shown = ReportWhere([](const std::string& r) { return Line(r, "stats timer") == "1" && Number(r, "total bytes") > 0; },
                        "the Grab At started the run");
    EXPECT_EQ(Line(shown, "grab at"), "none");
    shown = ReportWhere([](const std::string& r) { return Line(r, "speed pane") != "Speed: 0 KB/s"; }, "a speed shows");
    EXPECT_EQ(Line(shown, "speed pane").rfind("Speed: ", 0), 0u);
    EXPECT_EQ(Line(shown, "total pane").rfind("MB: ", 0), 0u);
    EXPECT_NE(Line(shown, "tasks pane").find(" MB / "), std::string::npos) << Line(shown, "tasks pane");
    EXPECT_NE(Line(shown, "tasks pane").find(" ETA"), std::string::npos);
    EXPECT_EQ(Line(shown, "tray tip"), Line(shown, "tasks pane")) << "the tray's tip tells the remaining work";
    Screenshot("gui-transfer-running");

    // Paused: after a tick no byte arrives. (The dialog took the keyboard; the window gets it back.)
    Xdotool({"windowfocus", "--sync", windowId});
    EXPECT_EQ(Keys({"ctrl+u"}), 0);
    shown = ReportWhere([](const std::string& r) { return Line(r, "paused") == "1" && Line(r, "slot 0") == "Paused..."; },
                        "paused");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const int64_t pausedAt = Number(ReportNow(), "total bytes");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    shown = ReportNow();
    EXPECT_EQ(Number(shown, "total bytes"), pausedAt);
    EXPECT_EQ(Line(shown, "pause tool pressed"), "1");
    Screenshot("gui-transfer-paused");

    // Resumed: bytes arrive again.
    EXPECT_EQ(Keys({"ctrl+u"}), 0);
    shown = ReportWhere(
        [&](const std::string& r) {
            return Line(r, "paused") == "0" && Number(r, "total bytes") > pausedAt &&
                   Line(r, "slot 0").find(".bin") != std::string::npos;
        },
        "resumed");
    EXPECT_EQ(Line(shown, "pause tool pressed"), "0");

    // The kill button of slot 0 ends its file after the current part.
    const std::string slotText = Line(shown, "slot 0");
    const std::string killedFile = slotText.substr(slotText.find("transfer"), std::string("transfer0.bin").size());
    EXPECT_EQ(Click(Line(shown, "slot 0 kill at")), 0);
    shown = ReportWhere([&](const std::string& r) { return Line(r, "slot 0").find(killedFile) == std::string::npos; },
                        "slot 0 left its file");
    const int64_t afterKill = Number(shown, "total bytes");
    ReportWhere([&](const std::string& r) { return Number(r, "total bytes") > afterKill; }, "the run goes on");

    // Stop: every slot ends and the statistics timer stops itself.
    EXPECT_EQ(Keys({"ctrl+o"}), 0);
    shown = ReportWhere([](const std::string& r) { return Line(r, "stop enabled") == "0" && Line(r, "stats timer") == "0"; },
                        "stopped");
    EXPECT_EQ(Line(shown, "speed pane"), "Speed: 0 KB/s");
    Screenshot("gui-transfer-stopped");

    ExitWithKey(program, windowId);
}

// One slot downloads four files in turn. The third row is chosen while the first file downloads;
// when the first has left the queue the selection is still on the third file, now the second
// row, and Delete removes that file while the fourth stays.
TEST_F(GuiTransfer, TheSelectionStaysOnItsFileWhenTheFileAboveLeavesTheQueue) {
    FakeConnectionScript slow;
    slow.replyDelayMs = 150;  // about 6 s a file
    server.SetDefaultScript(slow);
    const std::string nzb = WriteNzb(4, 40);
    ASSERT_TRUE(WriteServerSettings("UseThreads=1\nBaseDir=" + temp.root() + "/downloads/\n"));

    const pid_t program = StartFirst({nzb});
    const std::string windowId = WindowId();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    std::string shown = ReportWhere([](const std::string& r) { return Line(r, "tasks pane").rfind("4 Tasks", 0) == 0; },
                                    "the four files are queued");
    EXPECT_EQ(Line(shown, "list shows"), "queue");
    EXPECT_EQ(Keys({"Return"}), 0);  // Grab!
    shown = ReportWhere([](const std::string& r) { return Line(r, "list row 0 state") == "4"; },
                        "the first file downloads");
    ASSERT_EQ(RowWith(shown, "transfer2.bin"), 2);
    EXPECT_EQ(Click(Line(shown, "list row 2 at")), 0);
    ReportWhere([](const std::string& r) { return Line(r, "list row 2 selected") == "1" && Line(r, "selected") == "1"; },
                "the third row is selected");

    shown = ReportWhere([](const std::string& r) { return Line(r, "list rows") == "3"; },
                        "the first file has left the queue");
    Screenshot("gui-transfer-selection-follows");
    ASSERT_EQ(RowWith(shown, "transfer2.bin"), 1);
    EXPECT_EQ(Line(shown, "list row 1 selected"), "1") << "the selection stays on the third file";
    EXPECT_EQ(Line(shown, "list row 2 selected"), "0") << "the fourth file is not selected";
    EXPECT_EQ(Line(shown, "selected"), "1");

    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"Delete"}), 0);
    shown = ReportWhere([](const std::string& r) { return Line(r, "list rows") == "2"; }, "Delete removed a file");
    EXPECT_EQ(RowWith(shown, "transfer2.bin"), -1) << "the chosen file left the queue";
    EXPECT_NE(RowWith(shown, "transfer3.bin"), -1) << "the fourth file stays";
    EXPECT_NE(RowWith(shown, "transfer1.bin"), -1);

    EXPECT_EQ(Keys({"ctrl+o"}), 0);  // Stop
    ReportWhere([](const std::string& r) { return Line(r, "stop enabled") == "0" && Line(r, "stats timer") == "0"; },
                "stopped");
    ExitWithKey(program, windowId);
}

// A termination signal during a download (a logout, a system shutdown) keeps the file queued, as
// a crash would, and logs nothing; after the next start Grab! writes the file it had begun anew:
// one copy, with the right bytes.
TEST_F(GuiTransfer, SignalDuringADownloadKeepsItQueuedForTheNextStart) {
    FakeConnectionScript slow;
    slow.replyDelayMs = 150;  // about 130 KB/s
    server.SetDefaultScript(slow);
    const int parts = 150;  // 3 MB
    const std::string nzb = WriteNzb(1, parts);
    const std::string data = FastRandomBytes(static_cast<size_t>(parts) * 20000, 1);
    const std::string downloads = temp.root() + "/downloads/";
    const std::string folder = downloads + kGroup + "/transfer/";
    ASSERT_TRUE(WriteServerSettings("UseThreads=1\nRenameExisting=1\nBaseDir=" + downloads + "\n"));

    pid_t program = StartFirst({nzb});
    std::string windowId = WindowId();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    ReportWhere([](const std::string& r) { return Line(r, "tasks pane").rfind("1 Tasks", 0) == 0; }, "the file is queued");
    EXPECT_EQ(Keys({"Return"}), 0);  // Grab!
    ReportWhere([](const std::string& r) { return Number(r, "total bytes") > 300000; }, "the download is under way");
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program, std::chrono::seconds(20)), 0) << ReadFile(output);

    // The next start shows it queued, and nothing in the log.
    server.SetDefaultScript(FakeConnectionScript{});
    program = StartFirst();
    windowId = WindowId();
    std::string shown = "\n" + ReadFile(report);
    ExpectShows(shown, {{"list shows", "queue"}, {"list rows", "1"}, {"list row 0 state", "3"}});
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"ctrl+l"}), 0);  // the next tab: the Log
    ExpectShows(ReportWhen("list shows", "log"), {{"list rows", "0"}});

    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"ctrl+l", "ctrl+l"}), 0);  // round to the Queue
    ReportWhen("list shows", "queue");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"Return"}), 0);  // Grab!
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(folder + "transfer0.bin") == data; })) << "the file is downloaded";
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"ctrl+l"}), 0);
    shown = ReportWhen([](const std::string& r) { return Line(r, "list shows") == "log" && Line(r, "list rows") == "1"; },
                       "the file is logged");
    EXPECT_EQ(Line(shown, "list row 0 state"), "5");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"transfer0.bin"});
    ExitWithKey(program, windowId);
}

// Exit the moment the grabbed file shows done in the Log tab: no task is left to ask about
// (the slot's thread may still be closing its connection), so the window goes within a few
// seconds, with the settings saved.
TEST_F(GuiTransfer, ExitRightAfterTheDownloadIsLoggedAsksNothing) {
    const char* const innGroup = "morlavintex.test.transfer";
    ASSERT_EQ(InnServer::PrepareGroup(innGroup), "") << "INN is not usable";
    const std::string tag = InnServer::RunTag();
    const std::string name = "exit-" + tag + ".bin";
    const std::string data = PostFile(innGroup, name, 200000, 1000);
    const std::string downloads = temp.root() + "/downloads";
    ASSERT_TRUE(WriteInnSettings(innGroup, downloads));
    const pid_t program = StartFirst();
    const std::string windowId = WindowId();
    std::string shown = ReportNow();
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
    EXPECT_EQ(Click(Line(shown, "group 0 at")), 0);
    ReportWhen("list shows", innGroup);
    shown = ScanShownGroup();
    EXPECT_EQ(Click(Line(shown, "filter at")), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "20", tag}), 0);
    shown = ReportWhen("list rows", "1");
    EXPECT_EQ(Click(Line(shown, "list row 0 at")), 0);
    const std::string settings = temp.dataDir() + "Morlavintex.ini";
    ASSERT_EQ(std::remove(settings.c_str()), 0);
    EXPECT_EQ(Keys({"Return", "ctrl+l", "ctrl+l"}), 0);  // Grab!, then the Log tab

    // Exit as soon as the log holds the file, downloaded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!LoggedDone(temp.dataDir() + "log.db", name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Keys({"ctrl+q"}), 0);
    const int exited = WaitForExit(program, std::chrono::seconds(5));
    EXPECT_EQ(exited, 0) << ReadFile(output);
    if (exited != 0) {
        Screenshot("gui-transfer-exit-asked");
        kill(program, SIGKILL);
        WaitForExit(program);
    }
    EXPECT_TRUE(FileExists(settings)) << "the settings were saved";
    EXPECT_TRUE(ReadFile(downloads + "/" + name) == data);
}
