#pragma once
// The socket a slot's connection is using right now, so that another thread (stop, close) can
// cut its blocking connect, read or write short with shutdown(). The stream attaches each socket
// it makes and detaches it before closing it; both happen under the lock that Shutdown takes,
// so a shutdown never reaches a socket number that has been closed and reused.
#include <mutex>

class SlotSocket {
public:
    // The owning stream's thread. Attach is false, and the socket is not attached, after
    // ShutdownForGood: the stream gives that connect up.
    bool Attach(int socket);
    void Detach(int socket);

    // Any thread: shuts the attached socket down for reading and writing; nothing when none is
    // attached. The owner then sees end-of-file or an error and closes it as usual.
    void Shutdown();
    // Shutdown, and every later Attach is refused: for work that ends with the cancel, so that a
    // cancel during the name lookup does not leave the connect that follows to run on.
    void ShutdownForGood();

private:
    std::mutex lock;
    int attached = -1;
    bool refusing = false;
};
