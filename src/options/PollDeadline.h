#pragma once
// Waiting for one descriptor until a deadline or a stop, for the bounded connections of the
// news-server detection.
#include <chrono>

class StopSignal;

// Milliseconds from now until `deadline` for poll(), 0 when it has passed.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

enum class PollOutcome { Ready, TimedOut, Stopped, Failed };

// Waits until `fd` has one of `events`, `deadline` passes or `stop` is set.
PollOutcome WaitForFd(int fd, short events, std::chrono::steady_clock::time_point deadline, const StopSignal& stop);
