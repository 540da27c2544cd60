#pragma once
// The second half of the single-instance kit, the sender's side: a later start connects to the
// running instance's socket, sends the path named on its command line (or nothing, which only
// brings the running window to the front) and waits for the one-byte answer.
//
// Protocol: the sender writes the text (no terminator) and shuts its writing side down; the
// receiver answers "1" when it took the text and "0" when it refused it, then closes.
// Any thread may call these; they keep no state.
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The longest text a hand-over carries: one path.
constexpr size_t kHandOverLimit = 4096;
// How long a later start tries to reach the running instance before it gives up.
constexpr std::chrono::milliseconds kHandOverTimeout{30000};

// Empty when the receiver may take the text; else why not. The text is either empty or an
// absolute path of at most kHandOverLimit bytes without NUL bytes.
std::string HandOverTextProblem(std::string_view text);

// Fills a Unix socket address; false when the path does not fit into one.
bool MakeUnixAddress(const std::string& socketPath, sockaddr_un& address);

// The clock and the pause between connection attempts, injectable so tests never wait.
struct HandOverClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> pause;
    static HandOverClock Real();
};

enum class HandOverResult {
    Delivered,  // the running instance took the text
    Refused,    // it answered, and refused the text (or the text was not fit to send)
    TimedOut,   // no answer within the time-out
    Failed,     // the socket could not be used at all
    TookOver,   // the running instance ended first, and this start took its place (`takeOver`)
};

// Hands `text` to the instance listening on `socketPath`. While nothing listens there (the
// running instance is still starting, or it is closing and has stopped listening), it tries again
// every 100 ms until `timeout` has passed. Before each new try it asks `takeOver` (when given)
// whether this start could take the place of a running instance that has ended meanwhile (it
// takes the instance lock); when it could, the hand-over ends with TookOver.
HandOverResult HandOver(const std::string& socketPath, const std::string& text,
                        std::chrono::milliseconds timeout = kHandOverTimeout,
                        const HandOverClock& clock = HandOverClock::Real(),
                        const std::function<bool()>& takeOver = {});
