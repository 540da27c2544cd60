/*
 * Builds the context from the hub's search thread and background work.
 */
#include "window/FindContext.h"

#include "app/AppCore.h"

FindContext FindContext::Of(AppCore& core) { return {core.m_search, core.m_background}; }
