#pragma once
// Replacing a whole file so that a crash, a power loss or a full disk never leaves it half
// written: a reader finds either the old file or the new one.
#include <sys/types.h>

#include <string>
#include <string_view>

// Writes `contents` to "<path>.tmp" in the same folder with the given mode, flushes it to the
// disk, renames it over `path` and flushes the folder. When `path` is a symbolic link, the file
// it points to is replaced. Returns true when the new file is in place. On failure the old file
// is untouched, the temporary file is removed and `error` says what failed (with the path).
// Any thread may call it; writes are serialised within the process.
bool WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode, std::string& error);
