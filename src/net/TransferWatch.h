#pragma once
// Judges whether a connection still moves. A silent server is ended by the socket time-out
// alone; a broken or hostile one can stay just short of it for ever, dripping a reply line a
// byte at a time or a body a line every few seconds. So, besides the time-out for each wait:
// - a reply line must be complete after SocketTimeout seconds of waiting for it;
// - over every kRatePeriods × SocketTimeout seconds spent waiting for one reply (a body, a
//   listing), the server must send at least kMinBytesPerSecond per second waited.
// Real servers send tens of KB/s at the very least, even with all twenty slots sharing a slow
// line, and a slow start or a pause of a few seconds inside a fast reply does not count:
// only time spent waiting counts, never the time the reader spends on what it got (storing,
// pausing, keeping to the speed limit), and the bytes of the whole window count together.
// With SocketTimeout 0 nothing is bounded, as the setting says.
//
// Pure bookkeeping; the socket code tells it what it waited and received. One per connection,
// used by its thread.
#include <cstddef>
#include <cstdint>

class TransferWatch {
public:
    static constexpr int64_t kRatePeriods = 3;
    static constexpr int64_t kMinBytesPerSecond = 512;

    // `timeoutMs`: SocketTimeout in milliseconds, 0 for none; read once per command.
    void StartReply(int64_t timeoutMs);
    // A new line of the reply: it gets the whole line budget again.
    void StartLine() { lineWaitedMs = 0; }

    // How long the next wait may last, in milliseconds; -1 without bound. A wait for the rest of
    // a line gets what is left of the line's budget (0 when it is spent).
    int64_t WaitLimitMs(bool forLine) const;
    // What happened: a wait of `ms` milliseconds, and bytes received.
    void Waited(int64_t ms, bool forLine);
    void Received(size_t bytes) { windowBytes += bytes; }
    // False when the reply has stayed far too slow over a whole window; asked before each wait.
    // Each full window is judged once and then started afresh.
    bool Moving();

private:
    int64_t timeoutMs = 0;
    int64_t lineWaitedMs = 0;
    int64_t windowWaitedMs = 0;
    uint64_t windowBytes = 0;
};
