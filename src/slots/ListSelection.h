#pragma once
// What the article list has selected when a grab starts: the group it shows (a newsgroup, the
// queue or the log) and the selected rows, in ascending row order. The window fills it in; the
// queue commands take it by value.
#include <memory>
#include <vector>

#include "store/Attachment.h"

class Group;

struct ListSelection {
    std::shared_ptr<Group> group;
    std::vector<Attachment> rows;
};
