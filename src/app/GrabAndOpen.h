#pragma once
// The last step of Grab And Open, for a file a slot has just downloaded: an NZB file is
// imported and the download threads started again; a file that could run is opened only after
// the user says yes; any other is opened with the desktop's opener.
//
// Runs on the slot's download thread (it may wait for the user's answer, holding no lock).
#include <string>

#include "download/DownloadThreads.h"
#include "download/SlotHandle.h"
#include "nzb/NzbImport.h"
#include "store/UiPort.h"

class GrabAndOpen {
public:
    GrabAndOpen(UiPort& ui, NzbImport& nzb, DownloadThreads& downloads);

    // `path` is the decoded file; empty does nothing.
    void Open(const std::string& path, SlotHandle& slot);

private:
    UiPort& ui;
    NzbImport& nzb;
    DownloadThreads& downloads;
};
