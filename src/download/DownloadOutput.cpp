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

// An output file with the hold on its path, which goes once the file is closed.
class HeldFile : public ByteSink {
public:
    HeldFile(FilesBeingWritten::Hold pathHold, std::unique_ptr<OutputFile> outputFile)
        : hold(std::move(pathHold)), file(std::move(outputFile)) {}

    bool Write(std::string_view bytes) override { return file->Write(bytes); }
    bool WriteAt(int64_t offset, std::string_view bytes) override { return file->WriteAt(offset, bytes); }
    bool Resize(int64_t size) override { return file->Resize(size); }
    bool Close() override {
        const bool closed = file->Close();
        hold = {};
        return closed;
    }
    std::string ErrorText() const override { return file->ErrorText(); }

private:
    // Declared first, so that it goes last: the file is closed before its path is free.
    FilesBeingWritten::Hold hold;
    std::unique_ptr<OutputFile> file;
};

std::unique_ptr<ByteSink> Held(FilesBeingWritten::Hold hold, std::unique_ptr<OutputFile> file) {
    if (!file) return nullptr;
    return std::make_unique<HeldFile>(std::move(hold), std::move(file));
}

std::unique_ptr<ByteSink> Busy(const std::string& path, std::string& error, std::string& busy) {
    busy = path;
    error = path + " is being written by another download";
    return nullptr;
}
}  // namespace

DownloadOutput::DownloadOutput(PartialFiles partialFiles, std::string rowId, std::string directory, bool rename,
                               FilesBeingWritten& filesBeingWritten)
    : files(std::move(partialFiles)),
      id(std::move(rowId)),
      dir(std::move(directory)),
      renameExisting(rename),
      writing(&filesBeingWritten) {}

std::unique_ptr<ByteSink> DownloadOutput::Open(std::string& path, std::string& error, std::string& busy) {
    if (const auto recorded = files.Find(id); recorded && IsPathInside(dir, *recorded)) {
        path = *recorded;
        auto hold = writing->TryTake(path);
        if (!hold) return Busy(path, error, busy);
        Log("Writing again the file of an earlier run: %s\n", path.c_str());
        return Held(std::move(hold), OutputFile::Open(path, false, error));
    }
    if (renameExisting) return Claim(path, error, busy);
    auto hold = writing->TryTake(path);
    if (!hold) return Busy(path, error, busy);
    // Another row writing the same name overwrites it as always, once that row's download has
    // closed it; this row's restart finds the name all the same.
    files.Record(id, path);
    auto file = OutputFile::Open(path, false, error);
    if (!file) files.Forget(id);
    return Held(std::move(hold), std::move(file));
}

// A name another slot holds is as taken as one a file has: it is passed over, never waited for.
std::unique_ptr<ByteSink> DownloadOutput::Claim(std::string& path, std::string& error, std::string& busy) {
    for (int attempt = 0; attempt < kMaxUniqueNameTries; ++attempt, path = NextUniqueFileName(path)) {
        auto hold = writing->TryTake(path);
        if (!hold || NameExists(path) || files.Record(id, path) == PartialFiles::Claim::Taken) continue;
        std::string claimed = path;
        auto file = OutputFile::Open(claimed, true, error);
        if (!file) {
            files.Forget(id);
            return nullptr;
        }
        if (claimed != path) {
            // Something outside the program made the name between the check and the claim, which
            // then moved on to the next free one: that name is the row's now, and when another
            // slot is about to write it, the row waits and then writes it anew.
            files.Record(id, claimed);
            path = std::move(claimed);
            if (!(hold = writing->TryTake(path))) return Busy(path, error, busy);
        }
        return Held(std::move(hold), std::move(file));
    }
    error = "no free name for " + path;
    return nullptr;
}
