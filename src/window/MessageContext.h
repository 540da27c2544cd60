#pragma once
// What the message commands (MessageCommands) reach of the hub, and no more: the settings they
// read (the active servers, SetGroup, the user-information name), the slots' server indexes
// (where reading and posting start), the background work that marks rows read and loads parts,
// and the UiPort. Made from the hub by Of; the hub outlives every command that holds one.
#include <array>
#include <atomic>

#include "store/SlotSwitches.h"

class AppCore;
class BackgroundWork;
struct OptionValues;
class UiPort;

struct MessageContext {
    const OptionValues& settings;
    const std::array<std::atomic<int>, kSlotCount>& slotServer;  // RunState::m_slotServer
    BackgroundWork& background;
    UiPort& ui;

    static MessageContext Of(AppCore& core);
};
