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
}  // namespace

TEST(GuiSmoke, MainWindowStartsHandsOverAndCloses) {
    if (std::string(MORLAVINTEX_PROGRAM).empty()) GTEST_SKIP() << "built without the window side";
    for (const char* tool : {"Xvfb", "xdotool", "import"}) ASSERT_TRUE(OnPath(tool)) << tool << " is missing";

    TempDataDir temp;
    const std::string runtime = temp.root() + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const std::string report = temp.root() + "/ui-report";
    const std::string output = temp.root() + "/program-output";
    VirtualDisplay display;
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    const std::map<std::string, std::string> env = {
        {"DISPLAY", display.name},    {"XDG_DATA_HOME", temp.root()}, {"XDG_RUNTIME_DIR", runtime},
        {"MORLAVINTEX_UI_REPORT", report}, {"NO_AT_BRIDGE", "1"},     {"GTK_A11Y", "none"},
    };

    // 1. The first start shows the main window.
    const pid_t first = Spawn(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output));
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
    std::string shown = "\n" + ReadFile(report);
    EXPECT_EQ(Line(shown, "title"), "Morlavintex");
    EXPECT_EQ(Line(shown, "shown"), "1");
    EXPECT_EQ(Line(shown, "panes"), "7");
    EXPECT_EQ(Line(shown, "pane 1"), " Filter:");
    EXPECT_EQ(Line(shown, "pane 2"), "Ready...");
    EXPECT_NE(Line(shown, "tabs width"), "0");
    EXPECT_EQ(Line(shown, "slot rows"), "8");  // UseThreads without settings
    EXPECT_EQ(Line(shown, "slot 7"), "Ready...");
    EXPECT_EQ(Line(shown, "slot 8"), "<missing>");
    EXPECT_TRUE(FileExists(temp.dataDir() + "queue.db"));
    EXPECT_TRUE(FileExists(temp.dataDir() + "log.db"));

    ASSERT_EQ(RunToEnd(Command({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morlavintex$"}, env, {}, temp.root() + "/window-id")), 0);
    const std::string found = ReadFile(temp.root() + "/window-id");
    const std::string windowId = found.substr(0, found.find('\n'));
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
    EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output)), 0);

    // 4. Its Exit key closes it cleanly.
    EXPECT_EQ(RunToEnd(Command({"xdotool", "windowfocus", "--sync", windowId}, env)), 0);
    EXPECT_EQ(RunToEnd(Command({"xdotool", "key", "--clearmodifiers", "ctrl+q"}, env)), 0);
    EXPECT_EQ(WaitForExit(first), 0) << ReadFile(output);
    EXPECT_FALSE(FileExists(runtime + "/morlavintex/instance.sock"));
}
