#pragma once
// Bringing the subscribed groups in line with the group list after the groups page's OK.
//
// The subscribed groups are shared: the groups view shows them, scans and downloads hold them,
// and OpenGroups maps their names to them. So the list is merged, never rebuilt: a group that
// stays keeps its object (its open database, its article list's sort column and direction, its
// last-scan time) and only takes its new download directory; a newly subscribed group is
// appended; a group no longer subscribed is closed and leaves OpenGroups. Running threads that
// hold a removed group keep a valid object (and its connection) until they let go.
#include <memory>
#include <vector>

#include "store/Group.h"

// `active`: the group list's subscribed rows in list order (Groups::GetActiveGroups). Groups of
// `subscribed` keep their order; new ones follow in the order of `active`. Names are compared
// exactly; of two subscribed groups with one name, the first stays. Returns the removed groups.
// UI thread, while the Options sheet has the subscribed groups to itself.
std::vector<std::shared_ptr<Group>> MergeSubscribedGroups(std::vector<std::shared_ptr<Group>>& subscribed,
                                                          const std::vector<Group>& active);
