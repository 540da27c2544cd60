#pragma once
// Multi-line data (an article body, a run of overview lines) read in one go: all lines in one
// contiguous buffer, exactly as received (each line keeps its CR and its LF), with the offset of
// every line's LF. The terminating "." line is not part of it. Filled by Append as bytes arrive
// (sockbuf::ReadBlock); one thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class LineBlock {
public:
    LineBlock() = default;
    LineBlock(const LineBlock& other);
    LineBlock& operator=(const LineBlock& other);
    // The moved-from block is empty, and usable again.
    LineBlock(LineBlock&& other) noexcept;
    LineBlock& operator=(LineBlock&& other) noexcept;

    std::string data;

    size_t LineCount() const { return count; }
    // Where each line's LF is in data, LineCount() of them.
    const size_t* LineEnds() const { return ends.get(); }
    // Line i without its LF, with its CR (as the line reader gives it).
    std::string_view Line(size_t i) const {
        const size_t start = i == 0 ? 0 : ends[i - 1] + 1;
        return std::string_view(data).substr(start, ends[i] - start);
    }
    // Forgets the lines; the buffers keep their size.
    void Clear() {
        data.clear();
        count = 0;
        openLine = 0;
    }
    // Room for this many bytes and lines, taken at once; memory holds only what is filled.
    void Reserve(size_t bytes, size_t lines);

    // Appends received bytes and indexes the lines they complete, up to the line that starts
    // with "." and CR, the end of the data. Returns how many of the bytes it took: all of
    // them, or those up to and with the end line (`ended` is then set, and the end line is not
    // kept); the rest belongs to whatever follows.
    size_t Append(std::string_view bytes, bool& ended);
    // Appends text and indexes every line it completes; a "." line is a line like any other.
    void AppendText(std::string_view text);
    // Appends one line (given without its LF) and its LF.
    void AppendLine(std::string_view line);

private:
    // Room for `more` line ends.
    void RoomForLines(size_t more);
    // Appends the bytes and indexes their LFs; returns the index of the first new line end.
    size_t AppendIndexed(std::string_view bytes);

    std::unique_ptr<size_t[]> ends;  // grown without filling the new room
    size_t count = 0;
    size_t capacity = 0;
    size_t openLine = 0;  // where the line not complete yet starts in data
};
