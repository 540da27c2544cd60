/*
 * Every member refers to `core`, so the context stays valid only while that hub lives.
 */
#include "window/AutograbContext.h"

#include "app/AppCore.h"

AutograbContext AutograbContext::Of(AppCore& core) {
    return {[&core] { return core.WorkIsRunning(); }, [&core] { return core.StartAutograb(); },
            core.run.m_autograbRunning};
}
