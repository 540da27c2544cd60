#pragma once
// An alternate signal stack for the calling thread, so that a fault on that thread, a stack
// overflow included, can still run the crash handler. The stack is made on the first call and
// given back when the thread ends; later calls on the same thread do nothing.
//
// Every thread the program starts calls it first thing (SlotThreads, the watcher, background
// work, the jobs, ...). It sits at the bottom of the folders so that each of them can.
class SignalStack {
public:
    static void ForThisThread();
};
