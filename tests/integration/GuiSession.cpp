/*
 * Runs helper processes and the program under test for the GUI tests. Command bundles a launch;
 * Spawn starts it with a merged environment and redirected output; WaitUntil and WaitForExit poll
 * for a condition or an exit. VirtualDisplay and BackgroundProgram own an Xvfb server and a helper
 * such as the window manager, and stop them in their destructors. GuiProgramTest::SetUp must
 * succeed first: the tools on the PATH, a display name and a running window manager. The other
 * methods then drive windows with xdotool and read the UI report, which ReportNow gets written
 * anew by removing the file and running a second start.
 */
#include "GuiSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <thread>

#include "store/DataDir.h"

extern char** environ;

using namespace std::chrono_literals;

Launch Command(std::vector<std::string> argv, std::map<std::string, std::string> env, std::string cwd,
               std::string output, int passFd) {
    return Launch{std::move(argv), std::move(env), std::move(cwd), std::move(output), passFd};
}

pid_t Spawn(const Launch& launch) {
    // Parent entries without '=' are skipped. Entries from launch.env then overwrite same-named
    // ones, so DISPLAY is replaced while PATH is inherited.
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
    // envp and argv point into envText and args, which stay alive until posix_spawnp returns.
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    // A copy, because data() on the const strings of launch.argv gives no mutable char* for argv.
    std::vector<std::string> args = launch.argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!launch.output.empty()) {
        // File actions run in the order they were added, so the output is opened before any chdir:
        // a relative output path resolves against the test's folder, not launch.cwd. With append,
        // repeated runs into one file accumulate, so callers remove it first.
        posix_spawn_file_actions_addopen(&actions, 1, launch.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // stderr is made a copy of the newly opened stdout, so both streams land in the same file.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // Xvfb's -displayfd 3 writes its display number to this descriptor.
    if (launch.passFd >= 0) posix_spawn_file_actions_adddup2(&actions, launch.passFd, 3);
    if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.cwd.c_str());
    pid_t child = -1;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number rather than setting errno; any failure becomes -1.
    return failed ? -1 : child;
}

// Polls until the condition holds; the limit only keeps a broken run from hanging.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(100ms);
    }
    // One last check after the deadline, so a condition that turns true during the final sleep
    // still counts.
    return condition();
}

// The exit code once the process has ended, or -1 when it has not ended within the limit.
int WaitForExit(pid_t child, std::chrono::seconds limit) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and the pid once it has been reaped, so
    // the status is filled exactly once.
    const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, limit);
    if (!ended) return -1;
    // A child killed by an unhandled SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunToEnd(const Launch& launch) {
    const pid_t child = Spawn(launch);
    // A failed start and a timeout both give -1; after a timeout the child is left running and
    // unreaped.
    return child < 0 ? -1 : WaitForExit(child);
}

bool OnPath(const char* program) {
    // command -v is a shell builtin, hence sh; it exits 0 only when the name is found.
    return RunToEnd(Command({"sh", "-c", std::string("command -v ") + program + " >/dev/null"})) == 0;
}

VirtualDisplay::VirtualDisplay() {
    int pipeFds[2];
    // Without a pipe, server stays -1 and name stays empty, which SetUp asserts on.
    if (pipe(pipeFds) != 0) return;
    server = Spawn(
        Command({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, {}, {}, pipeFds[1]));
    // The parent's write end must be closed so that read sees end-of-file if Xvfb dies without
    // writing, instead of blocking.
    close(pipeFds[1]);
    std::string number;
    char c;
    while (server > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (server > 0) {
        kill(server, SIGTERM);
        // Blocks with no limit until Xvfb has ended.
        waitpid(server, nullptr, 0);
    }
}

// child is -1 when the start failed, so Running only tells whether the start succeeded.
BackgroundProgram::BackgroundProgram(const Launch& launch) : child(Spawn(launch)) {}

BackgroundProgram::~BackgroundProgram() {
    if (child > 0) {
        kill(child, SIGTERM);
        // Waits at most the default 60 seconds; a helper that ignores SIGTERM is left running.
        WaitForExit(child);
    }
}

std::string Line(const std::string& report, const std::string& key) {
    // The leading "\n" anchors the key at a line start, so "speed" does not match inside "max
    // speed: 1".
    const size_t start = report.find("\n" + key + ": ");
    if (start == std::string::npos) return "<missing>";
    // Skips the "\n" and the ": " around the key.
    const size_t from = start + key.size() + 3;
    // With no line end after the value, find gives npos and substr takes the rest of the report.
    return report.substr(from, report.find('\n', from) - from);
}

void ExpectShows(const std::string& report, const std::vector<std::pair<std::string, std::string>>& lines) {
    for (const auto& [key, value] : lines) EXPECT_EQ(Line(report, key), value) << key;
}


void GuiProgramTest::SetUp() {
    if (std::string(MORLAVINTEX_PROGRAM).empty()) GTEST_SKIP() << "built without the window side";
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "import"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is missing";
    // The runtime folder becomes XDG_RUNTIME_DIR; 0700 keeps it private to the user.
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    // display is a member, so Xvfb has already started before SetUp runs.
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    // Every later launch in the fixture passes this environment.
    env = {
        {"DISPLAY", display.name},         {"XDG_DATA_HOME", temp.root()}, {"XDG_RUNTIME_DIR", runtime},
        {"MORLAVINTEX_UI_REPORT", report}, {"NO_AT_BRIDGE", "1"},          {"GTK_A11Y", "none"},
        // The wizard and the tip would stand in front of every other test; their own tests
        // take this out.
        {"MORLAVINTEX_NO_START_DIALOGS", "1"},
    };
    windowManager = std::make_unique<BackgroundProgram>(
        Command({"openbox", "--sm-disable"}, env, {}, temp.root() + "/openbox-output"));
    ASSERT_TRUE(windowManager->Running());
    // The manager answers for the desktops once it manages the screen.
    const Launch desktops = Command({"xdotool", "get_num_desktops"}, env, {}, "/dev/null");
    ASSERT_TRUE(WaitUntil([&] { return RunToEnd(desktops) == 0; })) << ReadFile(temp.root() + "/openbox-output");
}

pid_t GuiProgramTest::StartFirst(std::vector<std::string> arguments) {
    // Removing the old report lets FileExists below see only the new one.
    std::remove(report.c_str());
    arguments.insert(arguments.begin(), MORLAVINTEX_PROGRAM);
    // temp.root() as the working folder lets relative file arguments resolve there.
    const pid_t child = Spawn(Command(arguments, env, temp.root(), output));
    EXPECT_GT(child, 0);
    EXPECT_TRUE(WaitUntil([&] { return FileExists(report); })) << ReadFile(output);
    return child;
}

std::string GuiProgramTest::ReportNow() {
    std::remove(report.c_str());
    EXPECT_EQ(RunToEnd(Command({MORLAVINTEX_PROGRAM}, env, temp.root(), output)), 0) << ReadFile(output);
    EXPECT_TRUE(WaitUntil([&] { return FileExists(report); }));
    // Line needs a line end before the first key.
    return "\n" + ReadFile(report);
}

std::string GuiProgramTest::ReportWhenImported(const std::string& rows) {
    ReportWhen(
        [&rows](const std::string& report) {
            return Line(report, "list shows") == "queue" && Line(report, "list rows") == rows &&
                   Line(report, "busy") == "0" && Line(report, "work running") == "0";
        },
        rows + " queued rows, the import over");
    return SettledReport();
}

std::string GuiProgramTest::SettledReport() {
    std::string last = ReportNow();
    std::string shown;
    // Each round takes about 200 ms (this sleep plus WaitUntil's) and compares only the "window"
    // line with the previous report.
    EXPECT_TRUE(WaitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = ReportNow();
        const bool settled = Line(shown, "window") == Line(last, "window");
        last = shown;
        return settled;
    })) << "the window keeps moving";
    return last;
}

std::string GuiProgramTest::WindowId(const std::string& title) {
    const std::string found = temp.root() + "/window-id";
    // A window that goes while xdotool looks at it (a dialog that closes, under a window manager
    // that frames every window) fails the search: it is made again.
    std::string ids;
    EXPECT_TRUE(WaitUntil([&] {
        std::remove(found.c_str());  // the output is appended
        const bool searched =
            RunToEnd(Command({"xdotool", "search", "--sync", "--onlyvisible", "--name", title}, env, {}, found)) == 0;
        ids = ReadFile(found);
        return searched;
    })) << title << ": " << ids;
    std::remove(found.c_str());
    // Only the first id is kept when several windows match.
    return ids.substr(0, ids.find('\n'));
}

int GuiProgramTest::Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return RunToEnd(Command(arguments, env));
}

int GuiProgramTest::Click(const std::string& where) {
    std::istringstream point(where);
    std::string x, y;
    // "120 340" splits into x "120" and y "340".
    point >> x >> y;
    return Xdotool({"mousemove", "--sync", x, y, "click", "1"});
}

int GuiProgramTest::Keys(std::vector<std::string> keys) {
    // --clearmodifiers releases modifier keys the session still holds, so "Up" is not sent as
    // Shift+Up.
    keys.insert(keys.begin(), {"key", "--clearmodifiers"});
    return Xdotool(keys);
}

void GuiProgramTest::Screenshot(const std::string& name) {
    const std::string path = std::string(MORLAVINTEX_BUILD_DIR) + "/" + name + ".png";
    std::remove(path.c_str());
    EXPECT_EQ(RunToEnd(Command({"import", "-window", "root", path}, env)), 0);
    EXPECT_TRUE(FileExists(path)) << path;
}

std::string GuiProgramTest::PlaceWindow(const std::string& windowId, int x, int y, int width, int height) {
    EXPECT_EQ(Xdotool({"windowmove", "--sync", windowId, std::to_string(x), std::to_string(y)}), 0);
    EXPECT_EQ(Xdotool({"windowsize", "--sync", windowId, std::to_string(width), std::to_string(height)}), 0);
    const std::string shown = ReportWhen(
        [&](const std::string& report) {
            std::istringstream window(Line(report, "window"));
            int shownX = 0, shownY = 0, shownWidth = 0, shownHeight = 0;
            // The position must match exactly, but the size may be up to 99 pixels larger: 900 by
            // 700 accepts 900..999 by 700..799.
            return (window >> shownX >> shownY >> shownWidth >> shownHeight) && shownX == x && shownY == y &&
                   shownWidth >= width && shownWidth < width + 100 && shownHeight >= height && shownHeight < height + 100;
        },
        "the window at " + std::to_string(x) + " " + std::to_string(y));
    return Line(shown, "window");
}

// The window manager is asked to make the window the active one: a focus set by hand can be
// taken back by the manager before the key arrives (a window that has just been placed).
void GuiProgramTest::ExitWithKey(pid_t child, const std::string& windowId) {
    EXPECT_EQ(Xdotool({"windowactivate", "--sync", windowId}), 0);
    EXPECT_EQ(Keys({"ctrl+q"}), 0);
    EXPECT_EQ(WaitForExit(child), 0) << ReadFile(output);
}

int GuiProgramTest::EndWithSignal(pid_t child, std::chrono::seconds limit) {
    EXPECT_EQ(kill(child, SIGTERM), 0);
    const int exitCode = WaitForExit(child, limit);
    // A child still running after the limit is killed and reaped, yet -1 is still returned.
    if (exitCode < 0) {
        kill(child, SIGKILL);
        WaitForExit(child);
    }
    return exitCode;
}

std::string GuiProgramTest::ReportWhen(const std::string& key, const std::string& value) {
    return ReportWhen([&](const std::string& shown) { return Line(shown, key) == value; }, key + ": " + value);
}

std::string GuiProgramTest::ReportWhen(const std::function<bool(const std::string&)>& holds, const std::string& what) {
    std::string shown;
    // shown is assigned inside the lambda, so a failure prints the last report seen.
    EXPECT_TRUE(WaitUntil([&] { return holds(shown = ReportNow()); })) << what << "\n" << shown;
    return shown;
}

std::string GuiProgramTest::ScanShownGroup() {
    EXPECT_EQ(Keys({"ctrl+s"}), 0);
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] {
        shown = ReportNow();
        // Done once no work is running and the "group 0" line no longer contains "Never".
        return Line(shown, "work running") == "0" && Line(shown, "group 0").find("Never") == std::string::npos;
    })) << shown;
    return shown;
}

long GuiProgramTest::RowWith(const std::string& report, const std::string& text) {
    // std::stol throws when the report has no "list rows" line ("<missing>").
    const long rows = std::stol(Line(report, "list rows"));
    // Only the first 40 rows are searched.
    for (long row = 0; row < rows && row < 40; ++row)
        if (Line(report, "list row " + std::to_string(row)).find(text) != std::string::npos) return row;
    return -1;
}

std::string GuiProgramTest::PostFile(const std::string& group, const std::string& name, size_t bytes, int lines) {
    const std::string path = temp.root() + "/" + name;
    std::string data;
    // Bytes are deterministic and below 251: for a 5-character name, byte 0 is 5 and byte 1 is
    // 7924 % 251 = 143.
    for (size_t i = 0; i < bytes; ++i) data += static_cast<char>((i * 7919 + name.size()) % 251);
    EXPECT_TRUE(WriteFile(path, data));
    const std::string log = temp.root() + "/uuenview.out";
    // The log file collects uuenview's output, which is printed when the post fails.
    EXPECT_EQ(RunToEnd(Command({"uuenview", "-y", "-" + std::to_string(lines), "-p", group, path},
                               {{"NNTPSERVER", "127.0.0.1"}}, temp.root(), log)),
              0)
        << ReadFile(log);
    return data;
}

bool GuiProgramTest::WriteInnSettings(const std::string& group, const std::string& groupDir,
                                      const std::string& sections) {
    if (!EnsureDataDir()) return false;
    // Indexed keys in [Groups]: without groupDir only Group0 is written.
    std::string groups = "[Groups]\nGroup0=" + group + "\n";
    if (!groupDir.empty()) groups += "GroupDir0=" + groupDir + "\n";
    return WriteFile(temp.dataDir() + "Morlavintex.ini",
                     groups + "[Newsservers]\nServer0=127.0.0.1\nServer0Port=119\n" + sections +
                         "[Advanced]\nRetentionDays=0\nConnectionRetries=2\n");
}
