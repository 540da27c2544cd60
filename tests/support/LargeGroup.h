#pragma once
// Large groups for benchmarks and the million-row window check: rows written straight into an
// open group's database in one transaction, far faster than storing scanned articles one by
// one. Free of any test framework.
#include <cstddef>
#include <cstdint>

class Group;

struct LargeGroupShape {
    int64_t loneFiles = 0;      // listed files of their own
    int64_t posts = 0;          // multigroup parents, collapsed, each with filesPerPost hidden files
    int filesPerPost = 5;
    int partsPerFile = 0;       // article rows per file (0: none)
    int64_t firstDate = 1'700'000'000;
    size_t subjectBytes = 0;    // lone files' subjects lengthened to this with sample subject text
};

// Appends the rows to the open group (its list order follows the order written). Returns the
// number of attachment rows written, or -1 when a write failed.
int64_t FillLargeGroup(Group& group, const LargeGroupShape& shape);
