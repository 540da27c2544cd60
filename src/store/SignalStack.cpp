/*
 * Gives each thread that calls ForThisThread its own alternate signal stack through a
 * function-local thread_local AltStack. The first call on a thread maps the memory and installs it
 * with sigaltstack; when the thread ends, the destructor unregisters it and unmaps it.
 */
#include "store/SignalStack.h"

#include <sys/mman.h>

#include <csignal>
#include <cstddef>

namespace {
constexpr size_t kAltStackSize = 256 * 1024;

// The thread's alternate signal stack, made on first use and given back when the thread ends.
struct AltStack {
    void* memory = MAP_FAILED;
    AltStack() {
        // When mmap or sigaltstack fails, `memory` is MAP_FAILED and the thread goes on without an
        // alternate stack.
        memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED) return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = kAltStackSize;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(memory, kAltStackSize);
            memory = MAP_FAILED;
        }
    }
    ~AltStack() {
        if (memory == MAP_FAILED) return;
        stack_t current{};
        // The stack is disabled only while the installed one is still this memory, so a stack set
        // by other code is left alone.
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        munmap(memory, kAltStackSize);
    }
    AltStack(const AltStack&) = delete;
    AltStack& operator=(const AltStack&) = delete;
};
}  // namespace

void SignalStack::ForThisThread() {
    thread_local AltStack stack;
    (void)stack;
}
