#pragma once
// A limit on what one stream may take from its socket: asked before every receive, and told
// afterwards what came. The download and scan slots give their connections one for the speed
// limit (SlotSpeedLimit). Called on the stream's own thread.
#include <cstddef>

class ReceiveBudget {
public:
    virtual ~ReceiveBudget() = default;
    // How many of `wanted` bytes (at least 1) the next receive may take: at least 1 and at most
    // `wanted`. It may wait first, until the budget has them.
    virtual size_t Allow(size_t wanted) = 0;
    // The receive that Allow let take `allowed` bytes brought `received` (0 when it failed).
    virtual void Received(size_t allowed, size_t received) = 0;
};
