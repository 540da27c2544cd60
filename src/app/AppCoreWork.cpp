// AppCore::WorkIsRunning: the one test of "work is running" that commands changing the
// subscribed groups share.
#include "app/AppCore.h"

bool AppCore::WorkIsRunning() const {
    return m_slotThreads.AnyBusy() || m_autograbRunning.load() != 0 || m_background.Busy() || m_search.Busy();
}
