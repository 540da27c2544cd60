/*
 * Collects the texts the listener's thread receives in a mutex-guarded list for the UI thread to
 * drain. Start replaces any earlier listener, and StopAndTakeRest stops the listener before
 * draining, so nothing taken afterwards can slip past.
 */
#include "instance/HandOverReceiver.h"

#include <unistd.h>

#include <utility>

bool HandOverReceiver::Start(const std::string& socketPath, std::function<void()> textWaiting) {
    return Start(socketPath, std::move(textWaiting), getuid());
}

bool HandOverReceiver::Start(const std::string& socketPath, std::function<void()> textWaiting, uid_t acceptedUid) {
    listener.Stop();
    onTextWaiting = std::move(textWaiting);
    return listener.Start(socketPath, [this](const std::string& text) { Keep(text); }, acceptedUid);
}

void HandOverReceiver::Keep(const std::string& text) {
    {
        std::lock_guard guard(lock);
        waiting.push_back(text);
    }
    // The nudge runs after the lock is released, so a callback that reaches TakeWaiting cannot
    // deadlock on the non-recursive mutex.
    if (onTextWaiting) onTextWaiting();
}

std::vector<std::string> HandOverReceiver::TakeWaiting() {
    std::lock_guard guard(lock);
    return std::exchange(waiting, {});
}

std::vector<std::string> HandOverReceiver::StopAndTakeRest() {
    listener.Stop();
    return TakeWaiting();
}
