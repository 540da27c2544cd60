#pragma once
// The run-time state of the program without a display: the settings values and servers (from
// OptionValues), the queue and the log. The window (CMainFrame) owns one AppCore and forwards
// its commands to it; workers reach the window only through `ui`.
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

    UiPort& ui;
    std::shared_ptr<Group> m_queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> m_log = Group::MakeReserved("log");
};
