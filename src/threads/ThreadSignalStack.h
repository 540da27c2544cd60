#pragma once
// An alternate signal stack for the calling thread, so that a signal handler (the crash report)
// still runs when the thread's own stack has overflowed. Every thread that may crash takes one
// at the start of its procedure; the main thread's is taken by CrashHandler::Install.
//
// Any thread, for itself only.
#include <cstddef>

class ThreadSignalStack {
public:
    static constexpr size_t kSize = 256 * 1024;

    // Gives the calling thread its alternate signal stack, freed when the thread ends. Later
    // calls on the same thread do nothing. Without memory for it the thread runs without one.
    static void Register();
    // Whether the calling thread's alternate signal stack is one that Register gave it.
    static bool Registered();
};
