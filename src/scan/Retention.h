#pragma once
// How far back a scan keeps headers.
#include <cstdint>

// The date below which headers go when they are kept for `days` days: now - days * 86400 - 1,
// so a header dated exactly at the limit stays. Saturates instead of overflowing, so that a
// very long retention keeps everything rather than wrapping into the future.
int64_t RetentionLimit(int64_t now, int64_t days);
