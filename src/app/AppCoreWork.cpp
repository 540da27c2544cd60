// AppCore::WorkIsRunning: the one test of "work is running" that commands changing the
// subscribed groups share; AnyTaskRunning: the close's.
#include "app/AppCore.h"

bool AppCore::WorkIsRunning() const {
    return run.m_slotThreads.AnyBusy() || m_search.Busy() || AnyTaskRunning();
}

bool AppCore::AnyTaskRunning() const {
    return run.m_slotThreads.AnyWorking() || run.m_autograbRunning.load() != 0 || m_background.Busy();
}
