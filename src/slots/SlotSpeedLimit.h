#pragma once
// The speed limit on one slot's connection. While the limit is on (the speed bar's Max Speed),
// every receive from the socket first takes a grant from the budget that all slots share
// (RunState::m_speedBudget) and waits for its turn, so the slots together read no more than the
// limit allows: downloads and scans alike, whatever the size of their reads. The limit and its
// switch are read afresh at each receive; a wait ends early at a stop, or when the limit is
// switched off.
//
// Owned by the connection (skstream::SetReceiveBudget) and used on its thread; what it points at
// (the hub's RunState and settings) outlives every connection.
#include <cstddef>
#include <cstdint>

#include "net/ReceiveBudget.h"
#include "slots/RunState.h"
#include "store/OptionValues.h"

class SlotSpeedLimit : public ReceiveBudget {
public:
    // The steps of a wait for a grant: the limit's switch is looked at between them.
    static constexpr int64_t kWaitStepMs = 50;

    SlotSpeedLimit(RunState& run, const OptionValues& options, int slot);

    size_t Allow(size_t wanted) override;
    void Received(size_t allowed, size_t received) override;

    // The limit in bytes per second: the speed bar's number is KB/s (1000 bytes). Below 1 counts
    // as 1: a limit of 0 (a box that holds no number) slows the slots down and never stops them.
    static int64_t BytesPerSecond(int64_t limitKBps);

private:
    bool LimitOn() const;

    RunState& run;
    const OptionValues& options;
    const int slot;
    int64_t grantRate = 0;  // the rate of the grant in hand; 0 when the receive had none
};
