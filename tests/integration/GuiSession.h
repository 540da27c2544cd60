#pragma once
// What the GUI tests share: starting programs with a changed environment, a virtual display
// (Xvfb) with a window manager, polling, xdotool, screenshots, and the real program on its own
// display with a temporary data folder and its UI report (MORLAVINTEX_UI_REPORT).
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDataDir.h"

#ifndef MORLAVINTEX_PROGRAM
#define MORLAVINTEX_PROGRAM ""
#define MORLAVINTEX_BUILD_DIR ""
#endif

struct Launch {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;  // added to (or replacing) this process's environment
    std::string cwd;
    std::string output;  // stdout and stderr go here
    int passFd = -1;     // handed to the child as descriptor 3
};

Launch Command(std::vector<std::string> argv, std::map<std::string, std::string> env = {}, std::string cwd = {},
               std::string output = {}, int passFd = -1);
// Starts the program without waiting; -1 when it could not start.
pid_t Spawn(const Launch& launch);
// Polls until the condition holds; the limit only keeps a broken run from hanging.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60));
// The exit code once the process has ended (128 + signal when killed), or -1 when it has not
// ended within the limit.
int WaitForExit(pid_t child, std::chrono::seconds limit = std::chrono::seconds(60));
int RunToEnd(const Launch& launch);
bool OnPath(const char* program);

// An Xvfb server of its own, 1280x1024, for as long as the object lives.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    std::string name;  // ":N", empty when Xvfb did not start

private:
    pid_t server = -1;
};

// A helper program (a window manager, a tray) that runs while the object lives.
class BackgroundProgram {
public:
    explicit BackgroundProgram(const Launch& launch);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    bool Running() const { return child > 0; }

private:
    pid_t child;
};

// The value of "key: value" in a UI report ("<missing>" when the key is not there). The report
// must start with a line end.
std::string Line(const std::string& report, const std::string& key);
void ExpectShows(const std::string& report, const std::vector<std::pair<std::string, std::string>>& lines);

// The program under test, on its own virtual display managed by a real window manager (openbox,
// as users meet the program: it places, stacks and focuses the windows), with a temporary data
// folder.
class GuiProgramTest : public testing::Test {
protected:
    void SetUp() override;

    // Starts the program and waits for its first report; returns its process id.
    pid_t StartFirst(std::vector<std::string> arguments = {});
    // What the window shows now: a later start without a file makes it write its report anew.
    std::string ReportNow();
    // A report taken once the window manager has done placing the main window (two reports in a
    // row show it at the same place), for screen points to click.
    std::string SettledReport();
    // The settled report once the queue shows `rows` imported rows and the import's job, with the
    // list refresh it ends with, is over: a click made before that refresh could be lost.
    std::string ReportWhenImported(const std::string& rows);
    // The main window's X id.
    std::string WindowId(const std::string& title = "^Morlavintex$");
    int Xdotool(std::vector<std::string> arguments);
    // Clicks at "x y" (screen coordinates from the report).
    int Click(const std::string& where);
    // Presses keys (xdotool names) in the focused window.
    int Keys(std::vector<std::string> keys);
    // Saves the whole screen as <build>/<name>.png.
    void Screenshot(const std::string& name);
    // Moves the window to x y and sizes its inside to width x height; returns the report's
    // "window" once it shows the window there (the window manager's frame makes it larger).
    std::string PlaceWindow(const std::string& windowId, int x, int y, int width, int height);
    // Closes the window with its Exit key and waits for the process to end.
    void ExitWithKey(pid_t child, const std::string& windowId);
    // Sends SIGTERM (the desktop session ends) and waits at most `limit` for the process to end;
    // its exit code, or -1 when it was still running and had to be killed (so that a later start
    // is not handed over to it).
    int EndWithSignal(pid_t child, std::chrono::seconds limit);

    // Reports until one shows `value` for `key` (or `holds` is true of one); the last report.
    std::string ReportWhen(const std::string& key, const std::string& value);
    std::string ReportWhen(const std::function<bool(const std::string&)>& holds, const std::string& what);
    // Scans the group the list shows (Ctrl+S) and waits until the scan has ended; the last report.
    std::string ScanShownGroup();
    // The first listed row whose texts hold `text`, or -1.
    static long RowWith(const std::string& report, const std::string& text);
    // Encodes a file of `bytes` made-up bytes as yEnc (parts of `lines` lines) and posts it to the
    // group with uuenview through INN; its bytes.
    std::string PostFile(const std::string& group, const std::string& name, size_t bytes, int lines);
    // Writes the settings file of a program that reads `group` from INN on 127.0.0.1:119 (into
    // `groupDir` when not empty), keeps every header (RetentionDays 0) and retries twice;
    // `sections` adds whole sections of its own. False when it cannot be written.
    bool WriteInnSettings(const std::string& group, const std::string& groupDir, const std::string& sections = "");

    TempDataDir temp;
    const std::string runtime = temp.root() + "/run";
    const std::string report = temp.root() + "/ui-report";
    const std::string output = temp.root() + "/program-output";
    VirtualDisplay display;
    std::map<std::string, std::string> env;
    std::unique_ptr<BackgroundProgram> windowManager;  // goes before the display
};
