#pragma once
// One line of an XOVER reply: article number, subject, poster, date, message id, references,
// bytes and lines, separated by tabs. Parsed in place: the texts are views into the line, which
// must outlive the record.
//
// Pure functions; any thread.
#include <cstdint>
#include <string_view>

class HeaderFilter;

struct OverviewLine {
    int32_t total = 1;           // parts of the posted file; 1 until a part marker is found
    int32_t lines = 0;           // 0 when the field is empty
    int64_t bytes = 0;           // 0 when the field is empty
    std::string_view poster;     // the "From" field as sent
    int32_t part = 1;            // this article's part number; 1 until a marker is found
    std::string_view messageId;  // with its angle brackets
    int64_t articleNumber = 0;
    int64_t date = 0;            // seconds since 1970; 0 when empty or unreadable
    std::string_view subject;    // cut before its part marker by ParsePartNumbers
};

// Fills `out` (reset first) from one overview line (its trailing CR and LF are no part of it):
// the article number, then, unless the line cannot be stored or `filter` is given and drops it
// by its subject and poster, the date, message id, bytes, lines and the part numbers. Returns
// false when the line is not to be stored: it has fewer than the eight fields, its message id is
// not one sendable "<...>" (IsSendableMessageId), or the filter dropped it. The article number is
// set either way.
bool ParseOverviewLine(std::string_view line, OverviewLine& out, const HeaderFilter* filter);
