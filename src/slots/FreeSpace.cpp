/*
 * Walks up from the folder to the first ancestor whose file system can be queried, and applies the
 * five-times rule to its available bytes.
 */
#include "slots/FreeSpace.h"

#include <filesystem>
#include <system_error>

std::optional<uint64_t> FreeSpaceFor(const std::string& dir) {
    namespace fs = std::filesystem;
    if (dir.empty()) return std::nullopt;
    std::error_code error;
    for (fs::path at = fs::path(dir).lexically_normal(); !at.empty(); at = at.parent_path()) {
        const fs::space_info info = fs::space(at, error);
        if (!error) return info.available;
        // The root is its own parent, so the walk ends there when even the root cannot be read.
        if (at == at.parent_path()) break;
    }
    return std::nullopt;
}

bool DiskAlmostFull(const std::string& dir, int64_t bytes) { return bytes > 0 && SpaceTooSmall(FreeSpaceFor(dir), bytes); }

bool SpaceTooSmall(std::optional<uint64_t> available, int64_t bytes) {
    return bytes > 0 && available && *available / 5 < static_cast<uint64_t>(bytes);
}
