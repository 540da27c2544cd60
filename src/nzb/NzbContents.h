#pragma once
// The posted files an NZB document lists, read with TinyXML2 into queue rows. The document is
// outside input: message ids and group names that could not be sent safely as one NNTP command
// argument, or used as a folder name, count as missing.
//
// What is read: in the document's "nzb" element, every "file" element in order, with its
// "subject", "poster" and "date" attributes, the text of the first "group" of its first "groups"
// element, and every "segment" of its first "segments" element (attributes "number" and "bytes",
// text the message id without angle brackets). A missing or non-numeric number reads as 0.
//
// A file is queued whole or not at all: one whose segments cannot all be used (a segment without
// a usable message id, or no segment at all) would download as a file with a piece cut out of it
// and be taken for complete, so it is left out and the document counts as broken.
//
// Pure: no database, no settings; any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/Attachment.h"

struct NzbContents {
    // One queued row per file, in document order, with its parts: state 3, parts and partcount
    // the number of segments, bytes their sum, Id the first segment's message id (empty when
    // there is none), newsgroup the file's group. dir is left empty for the caller.
    std::vector<Attachment> files;
    // Something was wrong: the name is not an NZB file's; it could not be read or parsed; it is
    // XML but no NZB (no "nzb" element, or no "file" in it); a file has no usable group (reading
    // stopped there, the files before it are kept); or a file has a segment without a usable
    // message id, or none at all (that file is left out, and the next one is read).
    bool error = false;

    static NzbContents Parse(std::string_view xml);
    // Reads the file whole. Only a regular file of at most kMaxFileBytes is read: a name that
    // leads to a FIFO, a device (a link to /dev/zero), a folder or a file too large is an error,
    // found without blocking and without reading it.
    static NzbContents Load(const std::string& path);

    // Far larger than any real NZB (a 100 GB post lists about 20 MB of segments), small enough
    // that the parsed document fits in memory.
    static constexpr int64_t kMaxFileBytes = int64_t(256) << 20;
};
