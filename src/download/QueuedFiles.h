#pragma once
// Which rows of a selection made in a newsgroup the queue may hold, for Remove From Queue. Rows
// never queued are left out here, so that the queue's lock is taken only for files the queue may
// hold, not for a Select All of a whole group.
//
// Any thread; the window runs it as background work in the group's lane.
#include <vector>

#include "store/Attachment.h"
#include "store/Group.h"

// The selected rows that went to the queue (queued, or in a slot's hand), in the order given. A
// post's parent row stands for its files, read from `group` (Grab queues the files, never the
// parent).
std::vector<Attachment> QueuedFiles(Group& group, const std::vector<Attachment>& selected);
