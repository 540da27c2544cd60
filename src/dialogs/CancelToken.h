#pragma once
// Lets one thread stop another's network work: Cancel sets the flag and shuts down the socket
// the work is using, so a blocking connect, read or write ends at once. The worker's stream
// attaches its socket through Socket() (skstream::SetSlotSocket, before open) and tests
// Cancelled() between steps. After a cancel the token refuses every socket, so a cancel that
// comes before the socket is made (during the name lookup) ends the connect too; a connect
// routine also tests Cancelled() right after opening. Any thread.
#include <atomic>

#include "net/SlotSocket.h"

class CancelToken {
public:
    void Cancel() {
        cancelled.store(true);
        socket.ShutdownForGood();
    }
    bool Cancelled() const { return cancelled.load(); }
    SlotSocket& Socket() { return socket; }

private:
    std::atomic<bool> cancelled{false};
    SlotSocket socket;
};
