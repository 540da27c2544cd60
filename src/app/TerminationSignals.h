#pragma once
// SIGTERM (the session ends, the system shuts down), SIGHUP and SIGINT (a terminal) turned into
// a request to close the program as the Exit command does, so that the settings are saved and
// the databases closed. The signal handler only writes the signal's number into a pipe; a
// watcher thread reads it and calls the request, which the window carries to its UI thread.
// A second signal while the first one's close runs ends the process at once, by that signal.
//
// One object at a time; made and destroyed on the UI thread.
#include <functional>

#include "threads/WorkerThread.h"

class TerminationSignals {
public:
    // Called on the watcher thread, once, with the first signal's number.
    using Request = std::function<void(int signal)>;

    // Installs the handlers and starts the watcher.
    explicit TerminationSignals(Request onRequest);
    // Puts the earlier handlers back and ends the watcher.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or a handler could not be made; no signal is turned into a request then.
    bool Installed() const { return installed; }

private:
    void Watch();
    // The watcher's stop: wakes its poll.
    void WakeWatcher();

    Request request;
    int pipeRead = -1;
    int pipeWrite = -1;
    int stopRead = -1;
    int stopWrite = -1;
    bool installed = false;
    WorkerThread watcher;  // started once both pipes are made
};
