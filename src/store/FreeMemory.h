#pragma once
// How much memory the system has free now, for sizing database caches.
#include <cstdint>

// Free physical memory in bytes; 0 when the system does not tell.
int64_t FreeMemoryBytes();
