#pragma once
// Multi-line data (an article body, a run of overview lines) read in one go: all lines in one
// contiguous buffer, exactly as received (each line keeps its CR and its LF), with the offset of
// every line's LF. The terminating "." line is not part of it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct LineBlock {
    std::string data;
    std::vector<size_t> lineEnds;  // index of each line's LF in data

    size_t LineCount() const { return lineEnds.size(); }
    // Line i without its LF, with its CR (as the line reader gives it).
    std::string_view Line(size_t i) const {
        const size_t start = i == 0 ? 0 : lineEnds[i - 1] + 1;
        return std::string_view(data).substr(start, lineEnds[i] - start);
    }
    void Clear() {
        data.clear();
        lineEnds.clear();
    }
};
