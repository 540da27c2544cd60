#pragma once
// How far the process's resident memory rose above where it stood when the watch began: the
// kernel's high-water mark, set back to the current size at the start. Linux only; one watch at
// a time per process (each test runs in a process of its own).
#include <cstdint>

class PeakMemory {
public:
    // Sets the high-water mark back to the current resident size.
    PeakMemory();
    // Whether the kernel let the mark be set back; without it Growth means nothing.
    bool Available() const { return available; }
    // The highest resident size since the start, less the size at the start, in bytes.
    int64_t Growth() const;

private:
    bool available = false;
    int64_t startBytes = 0;
};
