#include "net/SlotSocket.h"

#include <sys/socket.h>

void SlotSocket::Attach(int socket) {
    std::lock_guard guard(lock);
    attached = socket;
}

void SlotSocket::Detach(int socket) {
    std::lock_guard guard(lock);
    if (attached == socket) attached = -1;
}

void SlotSocket::Shutdown() {
    std::lock_guard guard(lock);
    if (attached >= 0) ::shutdown(attached, SHUT_RDWR);
}
