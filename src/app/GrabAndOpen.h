#pragma once
// The last step of Grab And Open, for a file a slot has just downloaded: an NZB file is
// imported and the download threads started again; a file that could run is opened only after
// the user says yes; any other is opened with the desktop's opener.
//
// Runs on the slot's download thread (it may wait for the user's answer, holding no lock). The
// import runs as background work on the queue, as every import does, so that the window reads
// the queue from its cache instead of waiting for the import's transaction; the slot thread
// waits for it, keeping the run going meanwhile.
#include <memory>
#include <string>

#include "app/BackgroundWork.h"
#include "download/DownloadThreads.h"
#include "nzb/NzbImport.h"
#include "slots/SlotHandle.h"
#include "uiport/UiPort.h"

class GrabAndOpen {
public:
    GrabAndOpen(UiPort& ui, NzbImport& nzb, DownloadThreads& downloads, BackgroundWork& background,
                std::shared_ptr<Group> queue);

    // `path` is the decoded file; empty does nothing.
    void Open(const std::string& path, SlotHandle& slot);

private:
    // Imports the NZB file as background work on the queue and waits for its end. False when
    // the work did not take it or dropped it (the window is closing).
    bool ImportAsBackgroundWork(const std::string& path);

    UiPort& ui;
    NzbImport& nzb;
    DownloadThreads& downloads;
    BackgroundWork& background;
    std::shared_ptr<Group> queue;
};
