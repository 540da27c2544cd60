#pragma once
// Bringing the subscribed groups in line with the group list after the groups page's OK.
//
// The subscribed groups are shared: the groups view shows them, scans and downloads hold them,
// and OpenGroups maps their names to them. So the list is merged, never rebuilt: a group that
// stays keeps its object (its open database, its article list's sort column and direction, its
// last-scan time) and only takes its new download directory; a newly subscribed group is
// appended; a group no longer subscribed leaves OpenGroups at once but is not closed here: a scan
// or a job of the window's background work may still use it. The caller closes it once nothing
// does (or leaves that to its last holder, whose release closes the database).
#include <memory>
#include <vector>

#include "store/Group.h"

// `active`: the group list's subscribed rows in list order (Groups::GetActiveGroups). Groups of
// `subscribed` keep their order; new ones follow in the order of `active`. Names are compared
// exactly; of two subscribed groups with one name, the first stays. Returns the removed groups.
// UI thread; `subscribed` is the caller's own list (a copy of the settings' list while workers
// may read that one).
std::vector<std::shared_ptr<Group>> MergeSubscribedGroups(std::vector<std::shared_ptr<Group>>& subscribed,
                                                          const std::vector<Group>& active);
