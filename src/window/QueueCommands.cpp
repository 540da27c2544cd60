#include "window/QueueCommands.h"

#include <utility>
#include <vector>

#include "app/BackgroundWork.h"
#include "download/QueuedFiles.h"
#include "uiport/UiPort.h"

QueueCommands::QueueCommands(QueueContext queueContext) : context(std::move(queueContext)) {}

namespace {
// The removal as a job carries it: the hub's operation and its UiPort, never the command.
struct QueueRemoval {
    std::function<QueueEdits::Removal(const std::vector<Attachment>&)> remove;
    UiPort& ui;

    void operator()(const std::vector<Attachment>& rows) const {
        const QueueEdits::Removal removal = remove(rows);
        if (removal.inHand > 0) ui.setStatusText(QueueCommands::kInHandStay);
    }
};
}  // namespace

// Selected in a newsgroup, its rows are read in the group's lane, and the removal itself runs in
// the queue's lane, so that the window knows the queue busy while its rows leave.
bool QueueCommands::RemoveFromQueue(ListSnapshot selection) {
    if (!selection.group || selection.rows.Empty() || !RemoveFromQueueAllowed(selection.group)) return false;
    auto shown = selection.group;
    QueueRemoval removeQueued{context.removeFromQueue, context.ui};
    if (context.isQueue(shown)) {
        context.background.Post(shown, [removeQueued = std::move(removeQueued), selection = std::move(selection)] {
            removeQueued(ReadSelected(selection));
        });
        return true;
    }
    context.background.Post(shown, [removeQueued = std::move(removeQueued), postToQueue = context.postToQueue,
                                     selection = std::move(selection)] {
        std::vector<Attachment> queued = QueuedFiles(*selection.group, ReadSelected(selection));
        if (queued.empty()) return;
        postToQueue([removeQueued, queued = std::move(queued)] { removeQueued(queued); });
    });
    return true;
}

// A sort or a purge of a newsgroup moves its rows under the selection; the queue's own jobs
// keep its rows where they are shown until the list is refreshed.
bool QueueCommands::RemoveFromQueueAllowed(const std::shared_ptr<Group>& shown) const {
    return shown && (context.isQueue(shown) || !context.background.Busy(shown.get()));
}

bool QueueCommands::MoveToTopInQueue(ListSnapshot selection) {
    if (!context.isQueue(selection.group) || selection.rows.Empty()) return false;
    context.postToQueue([moveToTop = context.moveToTopInQueue, selection = std::move(selection)] {
        moveToTop(ReadSelected(selection));
    });
    return true;
}

void QueueCommands::ClearQueue() { context.postToQueue(context.clearQueue); }

void QueueCommands::ClearLog() { context.postToLog(context.clearLog); }

bool QueueCommands::SetDir(ListSnapshot selection, const std::string& dir) {
    if (!selection.group || selection.rows.Empty()) return false;
    auto group = selection.group;
    context.background.Post(group, [ensureDirectory = context.ensureDirectory, setDir = context.setDir,
                                    selection = std::move(selection), dir] {
        if (!dir.empty()) ensureDirectory(dir);
        setDir(*selection.group, ReadSelected(selection), dir);
    });
    return true;
}

std::string QueueCommands::DirectoryOf(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}
