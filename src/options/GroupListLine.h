#pragma once
// One line of a news server's reply to LIST: "<name> <last> <first> <posting flag>", read the
// way "%s %d %d" reads it, with 64-bit numbers that saturate instead of overflowing.
#include <cstdint>
#include <string>
#include <string_view>

struct GroupListLine {
    enum class Kind {
        Group,         // a usable row
        TooFewFields,  // no name or fewer than two numbers: skipped
        RefusedName,   // a name that could not be a file name (too long, "..", a separator ...)
    };
    Kind kind = Kind::TooFewFields;
    std::string name;
    int64_t first = 0;   // lowest article number (the line's second number)
    int64_t last = 0;    // highest article number (the line's first number)
    int64_t amount = 0;  // last - first, never below 0, saturating at the 64-bit limit
};

// Parses one line (its CR, if any, is white space). A fourth field is ignored. Names pass the
// sanitiser of group names (IsSafeGroupName): one that it refuses is reported as RefusedName,
// never cut to fit.
GroupListLine ParseGroupListLine(std::string_view line);
