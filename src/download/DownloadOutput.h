#pragma once
// Opens the file that one queue row's download writes, so that a download started again (after
// the program was killed, the power went, or the user stopped it) writes the file its earlier
// run began, from the start, and never leaves a second copy beside it.
//
// The file recorded for the row (PartialFiles) is reused when it lies in the download
// directory, whatever name the data give now. Otherwise the name is recorded before the file is
// made, so that no file of the row exists unrecorded: with RenameExisting, the first name that
// no file has and no other row's download has claimed (the queue's database settles a race
// between slots); without it, the name itself, overwritten as always.
//
// A copy per decoder tried; used on the row's download thread.
#include <memory>
#include <string>

#include "download/ByteSink.h"
#include "store/PartialFiles.h"

class DownloadOutput {
public:
    DownloadOutput(PartialFiles files, std::string id, std::string dir, bool renameExisting);

    // Opens the output for a file the data name `path` (inside the directory); path becomes the
    // file really opened. Null on failure, with the reason in error.
    std::unique_ptr<ByteSink> Open(std::string& path, std::string& error);

private:
    std::unique_ptr<ByteSink> Claim(std::string& path, std::string& error);

    PartialFiles files;
    std::string id;
    std::string dir;
    bool renameExisting;
};
