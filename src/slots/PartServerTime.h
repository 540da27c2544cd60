#pragma once
// How long each news server has kept one part waiting in attempts that failed, and whether it
// may have another. A server that plainly does not send (a greeting dripped a byte at a time, a
// body a line every few seconds) makes every attempt last up to a few SocketTimeout periods
// before the stream gives up on it, and retries would multiply that. So each server gets
// kPeriods SocketTimeout periods for a part, across all its attempts; then the part goes on to
// the next server, or fails when no server has time left. Attempts that bring the part are never
// cut short by it: a real slow server that keeps sending finishes its part, however long it
// takes. With SocketTimeout 0 nothing is bounded, as that setting says.
//
// The download thread's own; one per attachment download, started afresh for every part.
#include <cstddef>
#include <cstdint>
#include <vector>

class PartServerTime {
public:
    static constexpr int64_t kPeriods = 3;

    // `periodMs`: SocketTimeout in milliseconds (0: no bound).
    explicit PartServerTime(int64_t periodMs);

    // A new part: every server has its whole time again.
    void Start();
    // A failed attempt at server `index` lasted `ms` milliseconds.
    void Charge(int index, int64_t ms);
    // The server has used up its time for this part.
    bool Spent(int index) const;
    // The first server from `from` on, in the rotation order of `count` servers, that has time
    // left; -1 when none has.
    int NextWithTime(int from, size_t count) const;

private:
    int64_t limitMs;
    std::vector<int64_t> spentMs;  // by server index, grown as servers are charged
};
