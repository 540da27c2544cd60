#pragma once
// Running a system command and reading what it says: always with an argument vector, never
// through a shell, with no input (standard input is /dev/null, so nothing can wait for a
// password on a terminal).
#include <functional>
#include <string>
#include <vector>

struct CommandResult {
    int status = -1;     // the exit status; -1 when it could not start or did not end normally
    std::string output;  // what it wrote to standard output and error, at most kMaxOutput bytes
    static constexpr size_t kMaxOutput = 4096;
};

// Runs argv[0] (looked up in PATH) with the arguments that follow and waits for its end. The
// caller's thread.
CommandResult RunCommand(const std::vector<std::string>& argv);

// A command runner: RunCommand, or a test's stand-in.
using CommandRunner = std::function<CommandResult(const std::vector<std::string>& argv)>;
