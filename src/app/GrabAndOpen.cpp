#include "app/GrabAndOpen.h"

#include <future>

#include "app/DesktopOpener.h"
#include "app/RunnableFile.h"
#include "nzb/NzbFileName.h"
#include "store/Log.h"

namespace {
constexpr int64_t kPauseBeforeRestart = 400;
}  // namespace

GrabAndOpen::GrabAndOpen(UiPort& port, NzbImport& importer, DownloadThreads& threads, BackgroundWork& work,
                         std::shared_ptr<Group> queueGroup)
    : ui(port), nzb(importer), downloads(threads), background(work), queue(std::move(queueGroup)) {}

bool GrabAndOpen::ImportAsBackgroundWork(const std::string& path) {
    auto imported = std::make_shared<std::promise<void>>();
    std::future<void> end = imported->get_future();
    if (!background.Post(queue, [this, path, imported] {
            nzb.Import(path);
            imported->set_value();
        }))
        return false;
    try {
        end.get();
        return true;
    } catch (const std::future_error&) {  // dropped unrun: its promise went with it
        return false;
    }
}

void GrabAndOpen::Open(const std::string& path, SlotHandle& slot) {
    if (path.empty()) return;
    if (IsNzbPath(path)) {
        // An NZB file lists more to download: its files join the queue, and the slots that are
        // idle by now start again. While the window closes, the files are still queued, here.
        if (!ImportAsBackgroundWork(path)) nzb.Import(path);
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
