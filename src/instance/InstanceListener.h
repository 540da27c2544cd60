#pragma once
// The running instance's side of the hand-over (see InstanceHandOver.h for the protocol): a
// Unix socket in the instance folder and one thread that accepts later starts. It takes a text
// only from a peer of the same user (SO_PEERCRED), of at most kHandOverLimit bytes, without NUL
// bytes, and either empty or an absolute path. Every accepted text goes to `onText` on the
// listener's own thread before the sender gets its answer; an empty text means "come to the
// front".
//
// Start and Stop are called by the UI thread; onText must not block for long (the window
// carries it over to its own thread).
#include <sys/types.h>

#include <functional>
#include <string>

#include "threads/WorkerThread.h"

class InstanceListener {
public:
    using TextHandler = std::function<void(const std::string& text)>;

    InstanceListener() = default;
    ~InstanceListener();  // stops
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    // Listens on `socketPath`, replacing a stale socket file: the caller holds the instance lock,
    // so no other process uses that path. `acceptedUid` is the user whose peers are heard (this
    // process's user unless a test simulates a stranger). False when the socket cannot be made.
    bool Start(const std::string& socketPath, TextHandler onText, uid_t acceptedUid);
    bool Start(const std::string& socketPath, TextHandler onText);

    // Ends the thread and removes the socket file. Safe to call more than once.
    void Stop();

    bool IsListening() const { return listenFd >= 0; }

private:
    void Run();
    // The thread's stop: wakes its poll.
    void Wake();
    void Serve(int connection);
    bool ReadText(int connection, std::string& text);

    std::string path;
    TextHandler handler;
    uid_t peerUid = 0;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    WorkerThread worker;
};
