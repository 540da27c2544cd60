/*
 * Reads free physical memory from sysconf page counts and derives a bounded page cache size from
 * it.
 */
#include "store/FreeMemory.h"

#include <unistd.h>

#include <algorithm>

int64_t FreeMemoryBytes() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<int64_t>(pages) * pageSize;
}

int64_t CachePagesFromFreeMemory() {
    constexpr int64_t kMaxCachePages = 16384;
    const int64_t freeBytes = FreeMemoryBytes();
    // Unknown memory falls back to 2000 pages; e.g. 240,000,000 free bytes give 10000 pages,
    // within 100 to 16384.
    if (freeBytes == 0) return 2000;
    return std::clamp<int64_t>(freeBytes / 24000, 100, kMaxCachePages);
}
