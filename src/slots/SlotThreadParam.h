#pragma once
// What a starter hands to a new slot thread or watcher: the slot, the kind of work and, for a
// scan, the group, the scan's shared server list and its prepared header filter. Passed by
// value; the shared parts live as long as the last thread that holds them.
#include <memory>

class Group;
class HeaderFilter;
class ScanServerList;

struct SlotThreadParam {
    int slot = 0;  // the watcher does not read it
    // 1: a scan thread, or a watcher started by a scan (no shutdown afterwards).
    // 0: a download thread, or a watcher started by a grab (shutdown allowed).
    int flag = 0;
    std::shared_ptr<Group> group;
    std::shared_ptr<ScanServerList> servers;
    std::shared_ptr<const HeaderFilter> filter;
};
