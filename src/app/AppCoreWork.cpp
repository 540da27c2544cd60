// AppCore::WorkIsRunning: the one test of "work is running" that commands changing the
// subscribed groups share.
#include "app/AppCore.h"

bool AppCore::WorkIsRunning() const { return m_slotThreads.AnyBusy() || m_background.Busy(); }
