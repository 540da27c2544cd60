// Starts the real program on a virtual display (Xvfb) with a temporary data folder, checks its
// main window, takes a screenshot, hands a file over from a second start, and closes it with
// its Exit key.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDataDir.h"

#ifndef MORLAVINTEX_PROGRAM
#define MORLAVINTEX_PROGRAM ""
#define MORLAVINTEX_BUILD_DIR ""
#endif

extern char** environ;

namespace {
using namespace std::chrono_literals;

struct Launch {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;  // added to (or replacing) this process's environment
    std::string cwd;
    std::string output;  // stdout and stderr go here
    int passFd = -1;     // handed to the child as descriptor 3
};

Launch Command(std::vector<std::string> argv, std::map<std::string, std::string> env = {}, std::string cwd = {},
               std::string output = {}, int passFd = -1) {
    return Launch{std::move(argv), std::move(env), std::move(cwd), std::move(output), passFd};
}

pid_t Spawn(const Launch& launch) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : launch.env) merged[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : merged) envText.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = launch.argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!launch.output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, launch.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (launch.passFd >= 0) posix_spawn_file_actions_adddup2(&actions, launch.passFd, 3);
    if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.cwd.c_str());
    pid_t child = -1;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

// Polls until the condition holds; the limit only keeps a broken run from hanging.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}

// The exit code once the process has ended, or -1 when it has not ended within the limit.
int WaitForExit(pid_t child, std::chrono::seconds limit = 60s) {
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, limit);
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunToEnd(const Launch& launch) {
    const pid_t child = Spawn(launch);
    return child < 0 ? -1 : WaitForExit(child);
}

bool OnPath(const char* program) {
    return RunToEnd(Command({"sh", "-c", std::string("command -v ") + program + " >/dev/null"})) == 0;
}

class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        server = Spawn(Command({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, {}, {},
                               pipeFds[1]));
        close(pipeFds[1]);
        std::string number;
        char c;
        while (server > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    std::string name;

private:
    pid_t server = -1;
};

std::string Line(const std::string& report, const std::string& key) {
    const size_t start = report.find("\n" + key + ": ");
    if (start == std::string::npos) return "<missing>";
    const size_t from = start + key.size() + 3;
    return report.substr(from, report.find('\n', from) - from);
}

void ExpectShows(const std::string& report, const std::vector<std::pair<std::string, std::string>>& lines) {
    for (const auto& [key, value] : lines) EXPECT_EQ(Line(report, key), value) << key;
}

// The program under test, on its own virtual display, with a temporary data folder.
class GuiSmoke : public testing::Test {
protected:
    void SetUp() override {
        if (std::string(MORLAVINTEX_PROGRAM).empty()) GTEST_SKIP() << "built without the window side";
        for (const char* tool : {"Xvfb", "xdotool", "import"}) ASSERT_TRUE(OnPath(tool)) << tool << " is missing";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
        env = {
            {"DISPLAY", display.name},    {"XDG_DATA_HOME", temp.root()}, {"XDG_RUNTIME_DIR", runtime},
            {"MORLAVINTEX_UI_REPORT", report}, {"NO_AT_BRIDGE", "1"},     {"GTK_A11Y", "none"},
        };
    }

    // Starts the program and waits for its first report; returns its process id.
    pid_t StartFirst() {
        std::remove(report.c_str());
        const pid_t child = Spawn(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output));
        EXPECT_GT(child, 0);
        EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
        return child;
    }
    // What the window shows now: a later start without a file makes it write its report anew.
    std::string ReportNow() {
        std::remove(report.c_str());
        EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output)), 0) << ReadFile(output);
        EXPECT_TRUE(WaitUntil([&] { return FileExists(report); }));
        return "\n" + ReadFile(report);
    }
    std::string WindowId() {
        const std::string found = temp.root() + "/window-id";
        EXPECT_EQ(RunToEnd(Command({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morlavintex$"}, env, {},
                                   found)),
                  0);
        const std::string ids = ReadFile(found);
        std::remove(found.c_str());
        return ids.substr(0, ids.find('\n'));
    }
    int Xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return RunToEnd(Command(arguments, env));
    }
    // Clicks at "x y" (screen coordinates from the report).
    int Click(const std::string& where) {
        std::istringstream point(where);
        std::string x, y;
        point >> x >> y;
        return Xdotool({"mousemove", "--sync", x, y, "click", "1"});
    }
    // Closes the window with its Exit key and waits for the process to end.
    void ExitWithKey(pid_t child, const std::string& windowId) {
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);
        EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "ctrl+q"}), 0);
        EXPECT_EQ(WaitForExit(child), 0) << ReadFile(output);
    }

    TempDataDir temp;
    const std::string runtime = temp.root() + "/run";
    const std::string report = temp.root() + "/ui-report";
    const std::string output = temp.root() + "/program-output";
    VirtualDisplay display;
    std::map<std::string, std::string> env;
};
}  // namespace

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
    const std::string screenshot = std::string(MORLAVINTEX_BUILD_DIR) + "/gui-smoke.png";
    std::remove(screenshot.c_str());
    EXPECT_EQ(RunToEnd(Command({"import", "-window", "root", screenshot}, env)), 0);
    EXPECT_TRUE(FileExists(screenshot));

    // 3. A second start hands its file (named relative to its working folder) over and ends.
    ASSERT_TRUE(WriteFile(temp.root() + "/x.nzb", "<nzb/>"));
    EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM, "./x.nzb"}, env, temp.root(), output)), 0) << ReadFile(output);
    const std::string absolute = temp.root() + "/x.nzb";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(report).find("received: " + absolute + "\n") != std::string::npos; }))
        << ReadFile(report);
    // ... and a start without a file only brings the window forward.
    shown = ReportNow();

    // 4. The user switches slot 0 off with its check box, sets a speed limit of 120 KB/s and
    // ticks "Max Speed", and moves and sizes the window.
    EXPECT_EQ(Line(shown, "speed"), "50");
    EXPECT_EQ(Line(shown, "max speed"), "0");
    EXPECT_EQ(Xdotool({"windowfocus", "--sync", windowId}), 0);  // no window manager gives it the keyboard
    EXPECT_EQ(Click(Line(shown, "slot 0 check at")), 0);
    EXPECT_EQ(Click(Line(shown, "speed at")), 0);
    EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "End", "BackSpace", "BackSpace", "BackSpace", "1", "2", "0"}), 0);
    EXPECT_EQ(Click(Line(shown, "max speed at")), 0);
    shown = ReportNow();
    EXPECT_EQ(Line(shown, "slot 0 on"), "0");
    EXPECT_EQ(Line(shown, "max speed"), "1");
    EXPECT_EQ(Xdotool({"windowmove", "--sync", windowId, "37", "45"}), 0);
    EXPECT_EQ(Xdotool({"windowsize", "--sync", windowId, "900", "700"}), 0);
    EXPECT_EQ(Line(ReportNow(), "window"), "37 45 900 700");
    EXPECT_FALSE(FileExists(temp.dataDir() + "Morlavintex.ini"));  // nothing is saved before the close

    // 5. Its Exit key closes it cleanly, and the close saves the settings.
    ExitWithKey(first, windowId);
    EXPECT_FALSE(FileExists(runtime + "/morlavintex/instance.sock"));
    const std::string settings = ReadFile(temp.dataDir() + "Morlavintex.ini");
    EXPECT_NE(settings.find("\nThread0=0\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nPlacement="), std::string::npos) << settings;
    EXPECT_NE(settings.find("[Speed]\nUse=1\nVal=120\n"), std::string::npos) << settings;

    // 6. The next start reads them back.
    const pid_t again = StartFirst();
    ExpectShows("\n" + ReadFile(report), {{"slot 0 on", "0"},
                                          {"slot 1 on", "1"},
                                          {"speed", "120"},
                                          {"max speed", "1"},
                                          {"window", "37 45 900 700"},
                                          {"maximised", "0"}});
    ExitWithKey(again, WindowId());
}
