#pragma once
// What the commands on the article list's selection (ListCommands) reach of the hub, and no
// more: the background work they run as, the UiPort, the grab (queueing the rows, and starting
// the download threads) and the queue's state. Made from the hub by Of; the hub outlives every
// command that holds one.
#include <functional>

#include "slots/ListSelection.h"

class AppCore;
class BackgroundWork;
class UiPort;

struct ListContext {
    BackgroundWork& background;
    UiPort& ui;
    std::function<void(ListSelection, bool open)> enqueue;        // AppCore::EnqueueSelection
    std::function<void(ListSelection, bool open)> startDownload;  // AppCore::StartDownload
    std::function<bool()> queueBusy;                              // AppCore::QueueBusy
    std::function<bool()> queueHoldsRows;                         // AppCore::QueueHoldsRows

    static ListContext Of(AppCore& core);
};
