/*
 * Starts external programs from argument vectors with posix_spawnp, which searches PATH.
 * StartProgram only starts a program and RunProgram also waits for its exit status. StartDetached
 * leaves the waiting to a detached thread, so the child is reaped without blocking the caller.
 * OpenWithDesktop is StartDetached with xdg-open.
 */
#include "app/DesktopOpener.h"
#include "threads/ThreadSignalStack.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

pid_t StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = -1;
    // With no file actions, the child inherits every descriptor of the caller that is not marked
    // close-on-exec.
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) return -1;
    return child;
}

int RunProgram(const std::vector<std::string>& argv) {
    const pid_t child = StartProgram(argv);
    if (child < 0) return -1;
    int status = 0;
    pid_t waited;
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OpenWithDesktop(const std::string& path) { return StartDetached({"xdg-open", path}); }

bool StartDetached(const std::vector<std::string>& argv) {
    const pid_t child = StartProgram(argv);
    if (child < 0) return false;
    // xdg-open and the like hand over to the desktop and end soon; reap without blocking the caller.
    std::thread([child] {
        ThreadSignalStack::Register();
        waitpid(child, nullptr, 0);
    }).detach();
    return true;
}
