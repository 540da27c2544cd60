#pragma once
// Waiting for the work that a test or bench program started on the slots to end.
#include <chrono>

#include "slots/RunState.h"

// Waits until no slot thread is left, then joins the watcher. False when a slot was still busy
// after `limit`.
bool WaitForIdleSlots(RunState& state, std::chrono::seconds limit);
