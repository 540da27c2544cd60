/*
 * Binds the context to the hub's members by reference, and both callbacks capture the hub by
 * reference too.
 */
#include "options/OptionsContext.h"

#include "app/AppCore.h"

OptionsContext OptionsContext::Of(AppCore& core) {
    return {core.settings,
            core.run.m_slotServer,
            core.run.m_slotThreads,
            core.m_background,
            core.m_finishingThreads,
            core.m_groups,
            core.ui,
            [&core] { return core.WorkIsRunning(); },
            [&core](const std::string& dir) { return core.EnsureDirectory(dir); }};
}
