/*
 * Builds the options window's context from the hub's OptionsContext, plus lambdas that capture the
 * hub by reference to save options and to identify the queue or log.
 */
#include "window/OptionsWindowContext.h"

#include "app/AppCore.h"

OptionsWindowContext OptionsWindowContext::Of(AppCore& core) {
    return {OptionsContext::Of(core), [&core] { return core.SaveOptions(); },
            [&core](const std::shared_ptr<Group>& group) { return core.IsQueueOrLog(group); }};
}
