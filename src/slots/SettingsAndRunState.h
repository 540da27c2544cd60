#pragma once
// The settings and the run state in one object. They share the slots' enable switches
// (SlotSwitches, a virtual base of both), so the Thread0 to Thread19 values loaded into the
// settings are the switches the slots run by.
#include <functional>
#include <utility>

#include "slots/RunState.h"
#include "store/OptionValues.h"

struct SettingsAndRunState : OptionValues, RunState {
    explicit SettingsAndRunState(std::function<void()> slotsChanged = {}) : RunState(std::move(slotsChanged)) {}
};
