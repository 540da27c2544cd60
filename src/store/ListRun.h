#pragma once
// A run of consecutive rows of a group's list: `count` rows from row `first` on.
#include <cstdint>

struct ListRun {
    int64_t first = 0;
    int64_t count = 0;
};
