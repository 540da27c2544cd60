#pragma once
// The new overviews of one group on one server: GROUP, then XOVER from the resume point to the
// end of the group, each line filtered, parsed and stored as a part of an attachment. A broken
// connection is resumed after the last article read, on a new connection.
//
// Runs on a scan thread, for the server index it took from the scan's shared list (or, when the
// connect moves on from it, the server connected to). It reaches the slot only through its
// handle: status text, progress, byte counter, connect, stop, pause and speed limit.
#include "slots/SlotHandle.h"

class Group;
class HeaderFilter;

class ServerScan {
public:
    // The group is open; the filter is prepared (it may be off).
    ServerScan(SlotHandle& slot, Group& group, const HeaderFilter& filter);

    // Scans the server the slot's index names. Only the articles from the start to the last one
    // the GROUP reply announced are stored; a listing that leaves that range, or lists more
    // lines than it has articles, ends the pass.
    // Passes repeat while the connection keeps breaking; a run of passes that break before
    // any real headway (a thousand new articles) gives up after ConnectionRetries retries
    // ("Socket error...giving up."). Returns at the end of the group, at a stop, or when the
    // server cannot be reached or refuses the group.
    void Run();

private:
    SlotHandle& slot;
    Group& group;
    const HeaderFilter& filter;
};
