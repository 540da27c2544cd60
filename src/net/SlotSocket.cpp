/*
 * One mutex orders Attach, Detach and both shutdowns on a single socket number. ShutdownForGood
 * also sets refusing, and nothing shown clears it.
 */
#include "net/SlotSocket.h"

#include <sys/socket.h>

bool SlotSocket::Attach(int socket) {
    std::lock_guard guard(lock);
    if (refusing) return false;
    attached = socket;
    return true;
}

void SlotSocket::Detach(int socket) {
    std::lock_guard guard(lock);
    // Only a matching socket is cleared, so detaching a socket that was refused leaves the current
    // one in place.
    if (attached == socket) attached = -1;
}

void SlotSocket::Shutdown() {
    std::lock_guard guard(lock);
    if (attached >= 0) ::shutdown(attached, SHUT_RDWR);
}

void SlotSocket::ShutdownForGood() {
    std::lock_guard guard(lock);
    refusing = true;
    if (attached >= 0) ::shutdown(attached, SHUT_RDWR);
}
