/*
 * Builds a GroupContext from references into core and two lambdas capturing core by reference, so
 * core must outlive it.
 */
#include "window/GroupContext.h"

#include "app/AppCore.h"

GroupContext GroupContext::Of(AppCore& core) {
    return {core.m_background,
            core.ui,
            core.run.m_slotThreads,
            core.settings.m_subscribedGroups,
            [&core] { return core.WorkIsRunning(); },
            [&core](const std::shared_ptr<Group>& group) { core.ScanGroup(group); }};
}
