#pragma once
// The speed limit's one budget, shared by every slot: the bytes all slots together may receive
// per second. Each receive reserves a small grant before it reads from its socket, so no slot
// reads ahead of the limit, and the slots are served in the order they asked.
//
// The budget is a clock of its own: `nextFree` is the moment up to which the bytes granted so
// far use up the rate. A grant starts there (or now, when the budget is idle) and moves it on
// by its own length at the rate; its taker waits until the grant's start. An idle budget keeps
// at most kIdleCreditMicros of unused time, which makes up for the jitter of waking threads
// without letting a burst pass the limit. Bytes a grant brought no use for go back.
//
// Grants follow each other on that clock, so over any span of T seconds the slots together
// receive at most rate × T plus one grant and the idle credit: within 2% over 10 s from
// 10 KB/s up, on any number of slots.
//
// Any thread; one short lock per grant.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>

class SpeedBudget {
public:
    // A grant is this long at the rate (at least kMinGrantBytes): short enough that the slots
    // take turns several times a second, long enough that a fast limit costs few waits.
    static constexpr int64_t kGrantMicros = 50000;
    static constexpr size_t kMinGrantBytes = 256;
    static constexpr int64_t kIdleCreditMicros = 100000;

    struct Grant {
        size_t bytes = 0;        // what the taker may receive, 1 to `wanted`
        int64_t waitMicros = 0;  // how long it waits before it receives them
    };

    // Reserves up to `wanted` bytes (at least 1) at `bytesPerSecond` (at least 1), at the steady
    // time `nowMicros`.
    Grant Reserve(size_t wanted, int64_t bytesPerSecond, int64_t nowMicros);
    // Hands back bytes of a grant made at `bytesPerSecond` that the receive did not bring.
    void GiveBack(size_t bytes, int64_t bytesPerSecond);

    // The bytes one grant holds at the rate.
    static size_t GrantBytes(int64_t bytesPerSecond);

private:
    static int64_t MicrosFor(size_t bytes, int64_t bytesPerSecond);

    std::mutex lock;
    int64_t nextFree = std::numeric_limits<int64_t>::min();  // guarded by lock
};
