/*
 * Builds the view commands' context from the hub, binding its running figures by reference and
 * forwarding download folders to it.
 */
#include "window/ViewContext.h"

#include "app/AppCore.h"

ViewContext ViewContext::Of(AppCore& core) {
    return {GroupContext::Of(core),
            core.run.m_avgSpeed,
            core.run.m_totalBytes,
            core.m_queue,
            core.m_log,
            [&core](const std::string& newsgroup) { return core.GetDownloadDir(newsgroup); }};
}
