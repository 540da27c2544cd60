// AppCore::WatchThreadProc: the watcher, which waits until every slot thread has ended.
#include <chrono>

#include "app/AppCore.h"

int AppCore::WatchThreadProc(SlotThreadParam param) {
    if (!m_slotThreads.AnyBusy() && !m_watchThread.TakeRewatchOrEnd()) return 0;
    do {
        while (!m_slotThreads.WaitAllIdle(std::chrono::hours(1))) {
        }
    } while (m_watchThread.TakeRewatchOrEnd());
    // A watcher started by a grab (flag 0) is where "shut down when finished" belongs; one
    // started by a scan (flag 1) never shuts down.
    return 1;
}
