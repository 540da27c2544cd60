#pragma once
// The steps of the close (CloseSequence) that act on AppCore: whether tasks run, the pause gate,
// stopping the slots, their sockets, waiting for the slot threads, clearing the log, saving the
// settings and closing the databases. The window adds its own steps (the question, the status
// text, answering pending questions, its placement and sizes) to these.
//
// The steps run on the UI thread, in CloseSequence's order.
#include "app/CloseSequence.h"

class AppCore;

CloseSequence::Steps CoreCloseSteps(AppCore& core);
