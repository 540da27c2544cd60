#pragma once
// Rows put straight into a group's database, for tests that need a group with content.
#include <vector>

#include "store/Attachment.h"
#include "store/Group.h"

// Inserts the attachment's row (not its parts) into the open group; a failure fails the test.
void InsertAttachment(Group& group, const Attachment& attachment);

// The rows the group lists, in list order, read past the row cache (without their parts).
std::vector<Attachment> ListedRows(Group& group);
