#pragma once
// Opens the file that one queue row's download writes, so that a download started again (after
// the program was killed, the power went, or the user stopped it) writes the file its earlier
// run began, from the start, and never leaves a second copy beside it; and so that no file has
// two writers at once.
//
// The file recorded for the row (PartialFiles) is reused when it lies in the download
// directory, whatever name the data give now. Otherwise the name is recorded before the file is
// made, so that no file of the row exists unrecorded: with RenameExisting, the first name that
// no file has and no other row's download has claimed (the queue's database settles a race
// between slots); without it, the name itself, overwritten as always.
//
// Whatever it opens is held in FilesBeingWritten until the file is closed. A file that another
// slot is writing is not opened: Open says which file to wait for, and the caller opens again
// once it is free (then overwriting it, or, with RenameExisting, taking the next free name).
//
// A copy per decoder tried; used on the row's download thread.
#include <memory>
#include <string>

#include "download/ByteSink.h"
#include "slots/FilesBeingWritten.h"
#include "store/PartialFiles.h"

class DownloadOutput {
public:
    DownloadOutput(PartialFiles files, std::string id, std::string dir, bool renameExisting, FilesBeingWritten& writing);

    // Opens the output for a file the data name `path` (inside the directory); path becomes the
    // file really opened. Null on failure, with the reason in error; when the failure is that
    // another slot writes the file, `busy` names it (otherwise it is left as it was).
    std::unique_ptr<ByteSink> Open(std::string& path, std::string& error, std::string& busy);

private:
    std::unique_ptr<ByteSink> Claim(std::string& path, std::string& error, std::string& busy);

    PartialFiles files;
    std::string id;
    std::string dir;
    bool renameExisting;
    FilesBeingWritten* writing;
};
