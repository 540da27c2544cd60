#pragma once
// Finds every LF in received bytes, for the line index of multi-line data (LineBlock): one pass
// with wide compares where the CPU has them (AVX2), else memchr. Pure; any thread.
#include <cstddef>

// Writes `offset` + the index of every '\n' among the `size` bytes at `text` to `out`, in order,
// and returns how many it wrote. `out` must have room for as many as there could be (`size`).
size_t FindLineFeeds(const char* text, size_t size, size_t offset, size_t* out);
