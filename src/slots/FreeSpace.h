#pragma once
// The free space where a download will be written, for the low-disk warning. Any thread.
#include <cstdint>
#include <optional>
#include <string>

// The bytes available to this user on the file system that holds `dir`, or on that of its
// nearest existing parent when it does not exist yet. None when no part of it can be read.
std::optional<uint64_t> FreeSpaceFor(const std::string& dir);

// True when that space can be read and is less than five times `bytes`.
bool DiskAlmostFull(const std::string& dir, int64_t bytes);
// The same rule for a space already read (none: unknown, never too small).
bool SpaceTooSmall(std::optional<uint64_t> available, int64_t bytes);
