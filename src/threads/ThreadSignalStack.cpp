/*
 * Gives a thread an alternate signal stack of mapped memory, held in a thread_local object whose
 * destructor switches the stack off and unmaps it when the thread ends. Register makes that object
 * on its first call and records its memory in `given`. Registered checks that the stack the system
 * reports now is enabled and is that memory.
 */
#include "threads/ThreadSignalStack.h"

#include <sys/mman.h>

#include <csignal>

namespace {
// The thread's stack, made on first use and given back when the thread ends.
struct AltStack {
    void* memory = MAP_FAILED;
    AltStack() {
        memory = mmap(nullptr, ThreadSignalStack::kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                      -1, 0);
        if (memory == MAP_FAILED) return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = ThreadSignalStack::kSize;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(memory, ThreadSignalStack::kSize);
            memory = MAP_FAILED;
        }
    }
    ~AltStack() {
        if (memory == MAP_FAILED) return;
        stack_t current{};
        // The stack is switched off only while it is still the installed one, but the memory is
        // unmapped either way.
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        munmap(memory, ThreadSignalStack::kSize);
    }
    AltStack(const AltStack&) = delete;
    AltStack& operator=(const AltStack&) = delete;
};

// The memory of the stack Register gave this thread, or null.
thread_local void* given = nullptr;
}  // namespace

void ThreadSignalStack::Register() {
    // A function-local thread_local is built once per thread, so later calls on that thread map
    // nothing new.
    thread_local AltStack stack;
    if (stack.memory != MAP_FAILED) given = stack.memory;
}

bool ThreadSignalStack::Registered() {
    stack_t current{};
    return given && sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_sp == given;
}
