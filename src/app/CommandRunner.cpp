#include "app/CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace {
// The output pipe's ends are closed on exec, so that programs other threads start meanwhile do
// not hold them open; the child gets its own copies as descriptors 1 and 2.
pid_t Spawn(const std::vector<std::string>& argv, int outputEnd) {
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputEnd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputEnd, 2);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}
}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv) {
    CommandResult result;
    if (argv.empty()) return result;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
    const pid_t child = Spawn(argv, pipeEnds[1]);
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        return result;
    }
    char buffer[1024];
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Read to the end whatever its length, so the command never blocks on a full pipe.
        const size_t room = CommandResult::kMaxOutput - std::min(result.output.size(), CommandResult::kMaxOutput);
        result.output.append(buffer, std::min(static_cast<size_t>(got), room));
    }
    close(pipeEnds[0]);
    int status = 0;
    pid_t waited;
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    result.status = waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
