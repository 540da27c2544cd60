#pragma once
// How much memory the system has free now, for sizing database caches.
#include <cstdint>

// Free physical memory in bytes; 0 when the system does not tell.
int64_t FreeMemoryBytes();

// A database's page cache sized from the free memory: one page per 24000 bytes, as a page count.
// Capped, because up to twenty group databases, the queue, the log and the group list can be open
// at once, each with its own cache.
int64_t CachePagesFromFreeMemory();
