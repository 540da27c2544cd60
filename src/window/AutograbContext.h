#pragma once
// What Autograb All's window commands (CAutograbCommands) reach of the hub, and no more: the
// hub's test of running work, Autograb's start and its running flag. Made from the hub by Of;
// the hub outlives every command that holds one.
#include <atomic>
#include <functional>

class AppCore;

struct AutograbContext {
    std::function<bool()> workIsRunning;  // AppCore::WorkIsRunning
    std::function<bool()> startAutograb;  // AppCore::StartAutograb
    const std::atomic<int>& autograbRunning;  // RunState::m_autograbRunning

    static AutograbContext Of(AppCore& core);
};
