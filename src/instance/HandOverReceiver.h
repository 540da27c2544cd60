#pragma once
// The running instance's receiving end of the hand-over: the listener (InstanceListener) and the
// texts it has taken that the window has not imported yet. The listener's thread keeps each text
// and nudges the UI thread (`textWaiting`) before it tells the later start that its text
// arrived; the UI thread then takes the waiting texts.
//
// The close stops the receiver first of all (StopAndTakeRest): from then on no text is taken
// (later starts find nobody listening), and the texts taken whose nudge has not been served yet
// are returned, to be imported while the queue is still open. So a later start that was told
// its file arrived never loses it to the close.
//
// Start, TakeWaiting and StopAndTakeRest: UI thread. `textWaiting`: the listener's thread; it
// must not block (the window queues the work for its own thread).
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "instance/InstanceListener.h"

class HandOverReceiver {
public:
    // Listens on `socketPath` for texts of peers of `acceptedUid` (this process's user unless a
    // test simulates a stranger). False when the socket cannot be made.
    bool Start(const std::string& socketPath, std::function<void()> textWaiting);
    bool Start(const std::string& socketPath, std::function<void()> textWaiting, uid_t acceptedUid);

    // The texts taken so far, oldest first; they are the caller's now.
    std::vector<std::string> TakeWaiting();

    // Stops listening (waiting for a hand-over in progress to finish) and returns every text
    // taken and not yet fetched. Safe to call more than once.
    std::vector<std::string> StopAndTakeRest();

private:
    void Keep(const std::string& text);

    std::mutex lock;  // a leaf lock: guards `waiting`
    std::vector<std::string> waiting;
    std::function<void()> onTextWaiting;
    InstanceListener listener;  // last: its thread ends before the members it uses go
};
