/*
 * Builds the list commands' view of the hub: references to its background work and UiPort, and
 * lambdas that capture the hub by reference and forward each call to the matching hub method.
 */
#include "window/ListContext.h"

#include <utility>

#include "app/AppCore.h"

ListContext ListContext::Of(AppCore& core) {
    return {core.m_background,
            core.ui,
            [&core](ListSelection selection, bool open) { core.EnqueueSelection(std::move(selection), open); },
            [&core](ListSelection selection, bool open) { core.StartDownload(std::move(selection), open); },
            [&core] { return core.QueueBusy(); },
            [&core] { return core.QueueHoldsRows(); }};
}
