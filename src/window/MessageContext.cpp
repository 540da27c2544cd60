/*
 * Builds the message commands' references to the hub's settings, the slots' server indexes, its
 * background work and its UiPort.
 */
#include "window/MessageContext.h"

#include "app/AppCore.h"

MessageContext MessageContext::Of(AppCore& core) {
    return {core.settings, core.run.m_slotServer, core.m_background, core.ui};
}
