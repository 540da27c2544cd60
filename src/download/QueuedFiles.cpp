/*
 * Filters a selection down to rows in the queued state or an in-hand state. A multigroup parent is
 * replaced by its children, read from the group, and each child is tested the same way.
 */
#include "download/QueuedFiles.h"

namespace {
bool WentToTheQueue(const Attachment& row) { return row.state == STATE_QUEUED || IsInHandState(row.state); }
}  // namespace

std::vector<Attachment> QueuedFiles(Group& group, const std::vector<Attachment>& selected) {
    std::vector<Attachment> queued;
    for (const Attachment& row : selected) {
        if (row.state != STATE_MULTIGROUP) {
            if (WentToTheQueue(row)) queued.push_back(row);
            continue;
        }
        for (Attachment& file : group.GetChildren(&row))
            if (WentToTheQueue(file)) queued.push_back(std::move(file));
    }
    return queued;
}
