#include "download/SlotThreads.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "store/ThreadSignalStack.h"

namespace {
void Join(std::thread& thread) {
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}
}  // namespace

SlotThreads::~SlotThreads() { JoinAll(); }

bool SlotThreads::Start(int slot, std::function<void()> work) {
    if (slot < 0 || slot >= kSlotCount) return false;
    for (auto& worker : TakeEnded()) Join(worker->thread);

    std::lock_guard guard(lock);
    if (entries[slot]) return false;
    auto worker = std::make_shared<Worker>();
    entries[slot] = worker;
    // The thread object is filled in while the lock is held, so Finish (which takes the lock)
    // always sees it complete.
    try {
        worker->thread = std::thread([this, slot, worker, work = std::move(work)] {
            ThreadSignalStack::Register();
            work();
            Finish(slot, worker);
        });
    } catch (const std::system_error&) {  // no thread could be made: the slot stays free
        entries[slot].reset();
        return false;
    }
    return true;
}

void SlotThreads::Finish(int slot, const std::shared_ptr<Worker>& worker) {
    {
        std::lock_guard guard(lock);
        if (entries[slot] == worker) entries[slot].reset();
        ended.push_back(worker);
    }
    idle.notify_all();
}

std::vector<std::shared_ptr<SlotThreads::Worker>> SlotThreads::TakeEnded() {
    std::lock_guard guard(lock);
    return std::exchange(ended, {});
}

bool SlotThreads::IsBusy(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return false;
    std::lock_guard guard(lock);
    return entries[slot] != nullptr;
}

bool SlotThreads::AnyBusy() const {
    std::lock_guard guard(lock);
    return !NoneBusy();
}

bool SlotThreads::NoneBusy() const {
    return std::none_of(entries.begin(), entries.end(), [](const auto& entry) { return entry != nullptr; });
}

bool SlotThreads::WaitAllIdle(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    return idle.wait_for(guard, limit, [&] { return NoneBusy(); });
}

// A thread is joined only by whoever takes it out of `ended`, so Start on another thread never
// joins the same one: running threads are waited for through their entries instead.
void SlotThreads::JoinAll() {
    std::vector<std::shared_ptr<Worker>> workers;
    {
        std::unique_lock guard(lock);
        idle.wait(guard, [&] { return NoneBusy(); });
        workers = std::exchange(ended, {});
    }
    for (auto& worker : workers) Join(worker->thread);
}
