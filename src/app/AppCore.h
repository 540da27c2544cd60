#pragma once
// The run-time state of the program without a display: the settings values and servers (from
// OptionValues), the queue and the log. The window (CMainFrame) owns one AppCore and forwards
// its commands to it; workers reach the window only through `ui`.
#include <atomic>
#include <memory>

#include "app/UiPort.h"
#include "store/Group.h"
#include "store/OptionValues.h"

class AppCore : public OptionValues {
public:
    explicit AppCore(UiPort& ui);
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Opens the "queue" and "log" databases. 1 when both are open.
    int OpenQueueAndLog();
    // Closes every open group database, the queue and the log included. Only once no worker
    // thread runs (closing the window, after the workers have ended).
    void CloseDatabases();

    UiPort& ui;
    std::shared_ptr<Group> m_queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> m_log = Group::MakeReserved("log");
    // The speed bar's "Shutdown when finished" box, read by the watcher when the work is done.
    std::atomic<int> m_shutdownWhenFinished{0};
};
