#pragma once
// Starting other programs: always with an argument vector, never through a shell, so that no
// character of a path can change what runs.
#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] (looked up in PATH) with the arguments that follow. Returns the new process's
// id, or -1 when it could not be started. The caller waits for it.
pid_t StartProgram(const std::vector<std::string>& argv);

// Starts a program as StartProgram does and waits for it to end. Its exit status, or -1 when it
// could not be started or did not end normally.
int RunProgram(const std::vector<std::string>& argv);

// Opens a file or folder with the desktop's opener (xdg-open) without waiting for it; the
// process is reaped in the background. False when the opener could not be started.
bool OpenWithDesktop(const std::string& path);
