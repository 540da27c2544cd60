#pragma once
// The CRC-32 that yEnc trailers carry (the one of zip and gzip), computed with ISA-L's
// carry-less-multiply code: tens of GB/s, so checking every downloaded part costs little.
// Pure; any thread.
#include <cstddef>
#include <cstdint>

// The CRC of `size` bytes at `data`, continuing from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
