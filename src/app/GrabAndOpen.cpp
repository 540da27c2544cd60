#include "app/GrabAndOpen.h"

#include "app/DesktopOpener.h"
#include "app/RunnableFile.h"
#include "nzb/NzbFileName.h"
#include "store/Log.h"

namespace {
constexpr int64_t kPauseBeforeRestart = 400;
}  // namespace

GrabAndOpen::GrabAndOpen(UiPort& port, NzbImport& importer, DownloadThreads& threads)
    : ui(port), nzb(importer), downloads(threads) {}

void GrabAndOpen::Open(const std::string& path, SlotHandle& slot) {
    if (path.empty()) return;
    if (IsNzbPath(path)) {
        // An NZB file lists more to download: its files join the queue, and the slots that are
        // idle by now start again.
        nzb.Import(path);
        slot.Wait(kPauseBeforeRestart);
        // A stop meanwhile (the user's, or the close's) is not undone: the files stay queued.
        if (!slot.Stopped()) downloads.StartAll();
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
