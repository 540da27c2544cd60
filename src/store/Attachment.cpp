/*
 * Copying goes through the assignment, which skips statusText and bodyLines. A copy-constructed
 * object keeps their defaults, and an assigned-to object keeps its own.
 */
#include "store/Attachment.h"

Attachment::Attachment(const Attachment& other) { *this = other; }

Attachment& Attachment::operator=(const Attachment& other) {
    if (this == &other) return *this;
    state = other.state;
    email = other.email;
    parts = other.parts;
    partcount = other.partcount;
    bytes = other.bytes;
    lines = other.lines;
    sortorder = other.sortorder;
    date = other.date;
    Id = other.Id;
    filename = other.filename;
    dir = other.dir;
    newsgroup = other.newsgroup;
    isnew = other.isnew;
    ischild = other.ischild;
    visible = other.visible;
    expanded = other.expanded;
    multigroup = other.multigroup;
    partsArray = other.partsArray;
    return *this;
}
