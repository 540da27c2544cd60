#include "download/DownloadOutput.h"

#include <sys/stat.h>

#include <utility>

#include "download/OutputFile.h"
#include "download/OutputName.h"
#include "store/Log.h"
#include "store/SafeName.h"

namespace {
// Any directory entry, a dangling link included, takes the name. A name that cannot be looked
// at is left to the open, which reports why.
bool NameExists(const std::string& path) {
    struct stat status{};
    return lstat(path.c_str(), &status) == 0;
}
}  // namespace

DownloadOutput::DownloadOutput(PartialFiles partialFiles, std::string rowId, std::string directory, bool rename)
    : files(std::move(partialFiles)), id(std::move(rowId)), dir(std::move(directory)), renameExisting(rename) {}

std::unique_ptr<ByteSink> DownloadOutput::Open(std::string& path, std::string& error) {
    if (const auto recorded = files.Find(id); recorded && IsPathInside(dir, *recorded)) {
        path = *recorded;
        Log("Writing again the file of an earlier run: %s\n", path.c_str());
        return OutputFile::Open(path, false, error);
    }
    if (renameExisting) return Claim(path, error);
    // Another row writing the same name overwrites it as always; this row's restart finds the
    // name all the same.
    files.Record(id, path);
    auto file = OutputFile::Open(path, false, error);
    if (!file) files.Forget(id);
    return file;
}

std::unique_ptr<ByteSink> DownloadOutput::Claim(std::string& path, std::string& error) {
    for (int attempt = 0; attempt < kMaxUniqueNameTries; ++attempt, path = NextUniqueFileName(path)) {
        if (NameExists(path) || files.Record(id, path) == PartialFiles::Claim::Taken) continue;
        std::string claimed = path;
        auto file = OutputFile::Open(claimed, true, error);
        if (!file) {
            files.Forget(id);
            return nullptr;
        }
        // Something outside the program made the name between the check and the claim, which
        // then moved on to the next free one.
        if (claimed != path) files.Record(id, claimed);
        path = std::move(claimed);
        return file;
    }
    error = "no free name for " + path;
    return nullptr;
}
