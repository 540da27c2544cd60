#pragma once
// Writing rows of a group as an NZB file (the format NzbContents reads), so that another
// program, or this one, can fetch the same articles.
//
// The document: the declaration (version 1.0, UTF-8), the NZB 1.0 document type, and an "nzb"
// element with one "file" per file: attributes "subject" (trailing blanks removed), "date"
// (seconds since 1970) and "poster"; a "groups" element with the one "group"; a "segments"
// element with one "segment" per part in part-number order (attributes "bytes" and "number",
// text the message id without its angle brackets). Every text is valid UTF-8: bytes that are
// not are taken as Latin-1, and characters that XML does not allow are left out.
//
// Reads the group's rows and parts through its own lock; any thread (the window runs it as
// background work).
#include <string>
#include <vector>

#include "store/Attachment.h"

class Group;

class NzbExport {
public:
    // The files to write for the selected rows, in their order, each with its parts: a
    // multigroup parent stands for its files (read as stored: the parent is not expanded), and a
    // file selected twice (a child selected with its parent) is written once.
    static std::vector<Attachment> CollectFiles(Group& group, const std::vector<Attachment>& rows);
    // The document text for the files (with their parts).
    static std::string Document(const std::vector<Attachment>& files);
    // CollectFiles and Document, then writes the file whole (a reader never finds half of it).
    // False, with nothing written, when the file cannot be written; `error` then says why.
    static bool Save(Group& group, const std::vector<Attachment>& rows, const std::string& path, std::string& error);

    static constexpr const char* kWriteError = "Error writing NZB file.";
};
