#pragma once
// Reading an NZB file into the download queue: one queued row per posted file it lists, with
// all its parts, to be downloaded into <the group's download directory>/<the NZB file's base
// name>/. Reached from the File menu, a drop, a later start of the program, the command line
// and a Grab And Open download that turned out to be an NZB file.
//
// Any thread. The rows of one NZB file are stored in one transaction of the queue's database,
// which a download thread may take from as soon as it is committed.
#include <string>
#include <vector>

#include "slots/DownloadDirectories.h"
#include "store/Group.h"
#include "uiport/UiPort.h"

class NzbImport {
public:
    NzbImport(Group& queue, DownloadDirectories& directories, UiPort& ui);

    // Queues the files the NZB file at `path` lists. Any failure (a name that does not end in
    // ".nzb", a file that cannot be read or parsed, a file without a group, a segment without a
    // message id, a row the queue does not store) ends in the one message "Error reading NZB
    // file."; the files read before it stay queued. Then the Queue tab is shown. An empty path
    // does nothing.
    void Import(const std::string& path);

private:
    // Stores the rows in the queue in one transaction. False when the queue is closed, a row was
    // not stored or the commit failed; the rows stored stay.
    bool Store(std::vector<Attachment>& rows);

    Group& queue;
    DownloadDirectories& directories;
    UiPort& ui;
};
