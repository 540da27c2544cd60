#pragma once
// The queue loop of one download slot: takes the queue's first waiting row, downloads it (or,
// for a scan task, runs the scan it asks for) and moves it to the log as done or failed, until
// the queue is empty, the run stops, or the slot is stopped between rows or switched off. The
// slot's connection is kept from one row to the next.
//
// Runs on the slot's download thread and reaches the slot only through its handle. Two steps
// belong to the code above the download folder and are handed in (Hooks): running a scan, and
// the last step of Grab And Open (opening a file, or importing an NZB file).
#include <functional>
#include <memory>
#include <string>

#include "download/AttachmentDownload.h"
#include "download/QueueRows.h"
#include "net/skstream.h"
#include "slots/DownloadDirectories.h"
#include "slots/OpenAfterSet.h"
#include "slots/SlotHandle.h"
#include "uiport/UiPort.h"

class QueueLoop {
public:
    struct Hooks {
        // Runs the scan of the group (null: no longer subscribed) on the given slot when no
        // other slot is free.
        std::function<void(const std::shared_ptr<Group>& group, int slot)> scanGroup;
        // Opens a file downloaded with Grab And Open, or imports it when it is an NZB file.
        std::function<void(const std::string& path, SlotHandle& slot)> openAfterDownload;
    };

    QueueLoop(SlotHandle& slot, QueueRows& rows, DownloadDirectories& directories, UiPort& ui,
              OpenAfterSet& openAfter, const Hooks& hooks);

    // Runs the loop until it ends; then the slot shows "Ready...", its connection is closed and
    // every move to the log it posted has run. Returns 1.
    int Run();

private:
    void RunScanTask(Attachment& task);
    void DownloadRow(Attachment& row);
    void PutBack(Attachment& row);

    SlotHandle& slot;
    QueueRows& rows;
    DownloadDirectories& directories;
    UiPort& ui;
    OpenAfterSet& openAfter;
    const Hooks& hooks;
    std::unique_ptr<skstream> connection;
    PartBody body;
};
