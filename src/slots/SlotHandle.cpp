/*
 * Gives each slot its own server rotation and its connect loop. Each attempt reads a fresh server
 * snapshot, clamps the slot's stored index into it and connects. On failure it moves the stored
 * index on, pauses when a status text is given, and retries until the attempts run out or the slot
 * must stop. A stream that connects gets a SlotSpeedLimit, so its receives share the run's speed
 * budget.
 */
#include "slots/SlotHandle.h"

#include <algorithm>
#include <cstdio>

#include "net/ConnectToServer.h"
#include "slots/SlotSpeedLimit.h"
#include "store/Log.h"

SlotHandle::SlotHandle(RunState& runState, const OptionValues& optionValues, UiPort& port, int slotIndex)
    : run(runState), options(optionValues), ui(port), slot(slotIndex), settings(SlotSettings::From(optionValues)) {}

int SlotHandle::MoveToNextServer() {
    const size_t count = Servers()->size();
    const int index = ClampServerIndex(ServerIndex(), count);
    // With 3 servers, index 2 wraps to 0; a stored index of 7 is first clamped to 0 and so moves
    // to 1.
    const int next = index + 1 >= static_cast<int>(count) ? 0 : index + 1;
    SetServerIndex(next);
    return next;
}

Newsserver SlotHandle::CurrentServer() const {
    const ServerListSnapshot servers = Servers();
    // No server: a default record, never an index into an empty list.
    if (servers->empty()) return {};
    return (*servers)[static_cast<size_t>(ClampServerIndex(ServerIndex(), servers->size()))];
}

std::unique_ptr<skstream> SlotHandle::Connect(StatusText* status, PartServerTime* serverTime) {
    // At least one attempt, whatever the setting says; the "Trying" text counts the ones to come.
    int remaining = std::max(settings.connectionRetries - 1, 0);
    ConnectStatus showStatus;
    if (status) showStatus = [status](const std::string& text) { status->Set(text); };
    for (;;) {
        // Read again on every pass, so a later attempt uses the current list.
        const ServerListSnapshot servers = Servers();
        if (servers->empty()) {
            ui.showMessage(MessageKind::Error, kNoServersSelected);
            return nullptr;
        }
        WaitWhilePaused();
        int index = ClampServerIndex(ServerIndex(), servers->size());
        // A negative result means no server has time left for the part, so no connection is tried
        // at all.
        if (serverTime && (index = serverTime->NextWithTime(index, servers->size())) < 0) return nullptr;
        SetServerIndex(index);
        const Newsserver& server = (*servers)[static_cast<size_t>(index)];

        std::string error;
        const int64_t started = TickCount();
        auto stream = ConnectToServer(server, run.m_slotSocket[slot], showStatus, error);
        if (stream) {
            stream->SetReceiveBudget(std::make_unique<SlotSpeedLimit>(run, options, slot));
            return stream;
        }

        // The stored index moves on before any pause, so both the next attempt and the slot's
        // later work start with another server.
        const int next = MoveToNextServer();
        if (serverTime) {
            serverTime->Charge(index, TickCount() - started);
            if (serverTime->NextWithTime(next, servers->size()) < 0) {
                Log("Every server has had its time for this part\n");
                return nullptr;
            }
        }
        // Without a status text there is no pause and the next attempt follows at once.
        if (status) {
            PauseAfterFailure();
            char trying[64];
            std::snprintf(trying, sizeof trying, ":Trying news server...(%d)", remaining);
            // Shows the host the next attempt will use, with the attempts still left after it.
            status->Set((*servers)[static_cast<size_t>(ClampServerIndex(next, servers->size()))].host + trying);
            if (!Running()) {
                status->Set("Stopped.");
                return nullptr;
            }
            PauseAfterRefusal();
        }
        // Also covers a disabled slot or its stop flag, which Running alone does not.
        if (Stopped()) {
            if (status) status->Set("Stopped.");
            return nullptr;
        }
        if (remaining < 1) return nullptr;
        --remaining;
    }
}
