/*
 * Gives a download slot its server choice, its connection and its pacing. The server index is
 * always clamped against a fresh snapshot of the server list, so a list that shrank meanwhile
 * still yields a valid entry. Connect loops over the servers, moving on after each failed open or
 * login. KeepToSpeedLimit waits in fixed pauses while the rate stays over the limit.
 */
#include "download/SlotHandle.h"

#include <algorithm>
#include <cstdio>

#include "net/LogInToServer.h"
#include "store/Log.h"

SlotHandle::SlotHandle(RunState& runState, const OptionValues& optionValues, UiPort& port, int slotIndex)
    : run(runState), options(optionValues), ui(port), slot(slotIndex), settings(SlotSettings::From(optionValues)) {}

int SlotHandle::MoveToNextServer() {
    const size_t count = Servers()->size();
    const int index = ClampServerIndex(ServerIndex(), count);
    // Wraps at the end: with 3 servers, index 2 gives 0.
    const int next = index + 1 >= static_cast<int>(count) ? 0 : index + 1;
    SetServerIndex(next);
    return next;
}

Newsserver SlotHandle::CurrentServer() const {
    const ServerListSnapshot servers = Servers();
    // An empty list gives a default-constructed server.
    if (servers->empty()) return {};
    return (*servers)[static_cast<size_t>(ClampServerIndex(ServerIndex(), servers->size()))];
}

std::unique_ptr<skstream> SlotHandle::Connect(StatusText* status) {
    // At least one attempt, whatever the setting says; the "Trying" text counts the ones to come.
    int remaining = std::max(settings.connectionRetries - 1, 0);
    for (;;) {
        // The list is read again on each attempt, so a change in the server options applies to the
        // next try.
        const ServerListSnapshot servers = Servers();
        if (servers->empty()) {
            ui.showMessage(MessageKind::Error, "No newsservers selected, go to Options->News Servers!");
            return nullptr;
        }
        WaitWhilePaused();
        const int index = ClampServerIndex(ServerIndex(), servers->size());
        SetServerIndex(index);
        const Newsserver& server = (*servers)[static_cast<size_t>(index)];

        auto stream = std::make_unique<skstream>();
        stream->SetSlotSocket(&run.m_slotSocket[slot]);
        if (status) status->Set(server.host + ":Connecting...");
        Log("CONNECT!\n");
        stream->open(server.host, static_cast<uint16_t>(server.port), server.ssl != 0);

        std::string error;
        if (!stream->is_open())
            error = stream->lastError;
        else if (LogInToServer(*stream, server, error))
            return stream;

        // The index moves on before the status is set, so the "Trying" text names the next server.
        const int next = MoveToNextServer();
        if (status) {
            status->Set(server.host + ":Connect Failed!! " + error);
            PauseAfterFailure();
            char trying[64];
            std::snprintf(trying, sizeof trying, ":Trying news server...(%d)", remaining);
            status->Set((*servers)[static_cast<size_t>(ClampServerIndex(next, servers->size()))].host + trying);
            if (!Running()) {
                status->Set("Stopped.");
                return nullptr;
            }
            PauseAfterRefusal();
        }
        if (Stopped()) {
            if (status) status->Set("Stopped.");
            return nullptr;
        }
        stream.reset();
        // The count goes down once per failed attempt, and the call returns null when it reaches
        // zero.
        if (remaining < 1) return nullptr;
        --remaining;
    }
}

void SlotHandle::KeepToSpeedLimit(std::string_view received) {
    if (!options.m_speedUse.load(std::memory_order_relaxed)) return;
    int64_t pauses = -1;  // counted once the rate is found above the limit
    while (!Stopped() && run.OverSpeedLimit(options.m_speedLimit.load(std::memory_order_relaxed))) {
        // The pause budget is set once: for example, 40 received lines allow at most 40 pauses,
        // after which the call returns even if the rate is still over the limit.
        if (pauses < 0) pauses = std::max<int64_t>(1, std::count(received.begin(), received.end(), '\n'));
        if (pauses-- == 0) return;
        Wait(kSpeedLimitPause);
        // Turning the limit off during a wait ends the waiting at once.
        if (!options.m_speedUse.load(std::memory_order_relaxed)) return;
    }
}
