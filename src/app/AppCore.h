#pragma once
// The run-time state of the program without a display: the settings values and servers (from
// OptionValues), the slot table, flags, counters and shared locks (from RunState), the queue and
// the log. The window (CMainFrame) owns one AppCore and forwards its commands to it; workers
// reach the window only through `ui`.
#include <memory>
#include <string>

#include "app/UiPort.h"
#include "download/RunState.h"
#include "download/StatusText.h"
#include "net/skstream.h"
#include "store/Group.h"
#include "store/OptionValues.h"

class AppCore : public OptionValues, public RunState {
public:
    explicit AppCore(UiPort& ui);
    // Stops and joins the slot threads before the queue and the log go.
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Opens the "queue" and "log" databases. 1 when both are open.
    int OpenQueueAndLog();

    // Connects the slot to the news server its m_slotServer entry names (clamped into the
    // active list), reads the greeting (200 or 201) and logs in with AUTHINFO USER/PASS when
    // the server has a user name. A failed attempt moves the slot on to the next server and,
    // up to m_ConnectionRetries attempts in all, tries again. With a status text, each step is
    // shown there and failures pause (2 s, then 1 s; cut short by a stop). A stop (m_running
    // cleared, the slot disabled or stopped) ends it with "Stopped.".
    // Returns the connected, logged-in stream (the caller owns it), or null. Runs on the
    // caller's thread; one caller per slot at a time.
    std::unique_ptr<skstream> Connect(int slot, StatusText* status);

    // Selects a newsgroup: "GROUP name". 1 when the server answers 211, else 0. A name holding
    // CR, LF or NUL is refused before anything is sent (0).
    int SetGroup(skstream& stream, const std::string& name);

    UiPort& ui;
    std::shared_ptr<Group> m_queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> m_log = Group::MakeReserved("log");
};
