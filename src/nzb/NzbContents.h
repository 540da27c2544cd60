#pragma once
// The posted files an NZB document lists, read with TinyXML2 into queue rows. The document is
// outside input: message ids and group names that could not be sent safely as one NNTP command
// argument, or used as a folder name, count as missing.
//
// What is read: in the first "nzb" element, every "file" element in order, with its "subject",
// "poster" and "date" attributes, the text of the first "group" of its first "groups" element,
// and every "segment" of its first "segments" element (attributes "number" and "bytes", text the
// message id without angle brackets). A missing or non-numeric number reads as 0.
//
// Pure: no database, no settings; any thread.
#include <string>
#include <string_view>
#include <vector>

#include "store/Attachment.h"

struct NzbContents {
    // One queued row per file, in document order, with its parts: state 3, parts and partcount
    // the number of segments, bytes their sum, Id the first segment's message id (empty when
    // there is none), newsgroup the file's group. dir is left empty for the caller.
    std::vector<Attachment> files;
    // Something was wrong: the name is not an NZB file's, it could not be read or parsed, a file
    // has no usable group (reading stopped there, the files before it are kept), or a segment has
    // no usable message id (that file keeps the segments before it, and the next file is read).
    bool error = false;

    static NzbContents Parse(std::string_view xml);
    // Reads the file whole; an unreadable file is an error.
    static NzbContents Load(const std::string& path);
};

// True when an NNTP message id or group name from an NZB can be used: not empty, and no blank,
// control character (CR, LF, NUL, ...) or DEL.
bool IsUsableNzbToken(std::string_view token);
