#include "app/OldSettingsMove.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "store/Log.h"

namespace {
constexpr const char* kSettingsName = "Morlavintex.ini";

// Copies without ever replacing an existing file; a half-written copy is removed.
bool CopyWithoutReplacing(const std::string& from, const std::string& to) {
    std::error_code error;
    if (std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error)) return true;
    if (error != std::errc::file_exists) std::filesystem::remove(to, error);
    return false;
}
}  // namespace

OldSettingsMove MoveOldSettingsFile(const std::string& programDir, const std::string& dataDir) {
    const std::string source = programDir + kSettingsName;
    const std::string target = dataDir + kSettingsName;
    struct stat info{};
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return OldSettingsMove::NothingToMove;
    if (source == target) return OldSettingsMove::NothingToMove;
    if (lstat(target.c_str(), &info) == 0) return OldSettingsMove::TargetExists;

    // A hard link never replaces an existing file; where links are not possible (another file
    // system), a copy that refuses to replace one does the same.
    if (link(source.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) return OldSettingsMove::TargetExists;
        if (!CopyWithoutReplacing(source, target))
            return lstat(target.c_str(), &info) == 0 ? OldSettingsMove::TargetExists : OldSettingsMove::Failed;
    }
    chmod(target.c_str(), 0600);
    if (unlink(source.c_str()) != 0) Log("Could not remove the old settings file %s\n", source.c_str());
    return OldSettingsMove::Moved;
}

std::string OldSettingsMessage(const std::string& programDir, const std::string& dataDir) {
    return "Old datafolder detected. Moving configuration file to new folder.\n"
           "If you want to keep the scanned data please copy the contents of \n" +
           programDir + "data/\nto\n" + dataDir;
}
