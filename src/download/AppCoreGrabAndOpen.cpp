// AppCore::OpenAfterDownload: the last step of Grab And Open.
#include <strings.h>

#include "app/AppCore.h"
#include "app/DesktopOpener.h"
#include "app/RunnableFile.h"
#include "store/Log.h"

namespace {
constexpr int64_t kPauseBeforeRestart = 400;

bool EndsInNzb(const std::string& path) {
    return path.size() >= 3 && strcasecmp(path.c_str() + path.size() - 3, "nzb") == 0;
}
}  // namespace

void AppCore::OpenAfterDownload(const std::string& path, int slot) {
    if (path.empty()) return;
    if (EndsInNzb(path)) {
        // An NZB file lists more to download: its files join the queue, and the slots that are
        // idle by now start again.
        ImportNZB(path);
        Wait(slot, kPauseBeforeRestart);
        // A stop meanwhile (the user's, or the close's) is not undone: the files stay queued.
        if (!SlotStopped(slot)) StartDownloadThreads();
        return;
    }
    if (CouldRunFile(path)) {
        const std::string question =
            "The downloaded file\n" + path + "\ncould run as a program on this computer.\nOpen it anyway?";
        if (ui.ask(question).get() != Answer::Yes) {
            Log("Not opened: %s\n", path.c_str());
            return;
        }
    }
    if (!OpenWithDesktop(path)) ui.showMessage(MessageKind::Error, "Could not open " + path);
}
