/*
 * Every append goes through AppendIndexed, which grows the index before FindLineFeeds writes into
 * it, so data and the LF index stay in step. Append then scans only the new lines for the end line
 * and cuts it off. A copy duplicates only the filled part of the index; a move takes both buffers
 * and leaves the source empty.
 */
#include "net/LineBlock.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "net/LineFeeds.h"

LineBlock::LineBlock(const LineBlock& other) { *this = other; }

LineBlock& LineBlock::operator=(const LineBlock& other) {
    if (this == &other) return *this;
    data = other.data;
    // With count at zero, the growth below copies none of this block's old ends before they are
    // overwritten.
    count = 0;
    RoomForLines(other.count);
    if (other.count > 0) std::memcpy(ends.get(), other.ends.get(), other.count * sizeof(size_t));
    count = other.count;
    openLine = other.openLine;
    return *this;
}

LineBlock::LineBlock(LineBlock&& other) noexcept { *this = std::move(other); }

LineBlock& LineBlock::operator=(LineBlock&& other) noexcept {
    if (this == &other) return *this;
    data = std::move(other.data);
    // A moved-from std::string is left in an unspecified state, so it is cleared to keep the
    // moved-from block empty.
    other.data.clear();
    ends = std::move(other.ends);
    count = std::exchange(other.count, 0);
    capacity = std::exchange(other.capacity, 0);
    openLine = std::exchange(other.openLine, 0);
    return *this;
}

void LineBlock::Reserve(size_t bytes, size_t lines) {
    data.reserve(bytes);
    RoomForLines(lines);
}

void LineBlock::RoomForLines(size_t more) {
    if (count + more <= capacity) return;
    // Growth at least doubles: count 8, capacity 8 and 3 more gives 16, while 40 more gives 48 at
    // once.
    const size_t grown = std::max(count + more, capacity * 2);
    auto larger = std::make_unique_for_overwrite<size_t[]>(grown);
    if (count > 0) std::memcpy(larger.get(), ends.get(), count * sizeof(size_t));
    ends = std::move(larger);
    capacity = grown;
}

size_t LineBlock::AppendIndexed(std::string_view bytes) {
    const size_t base = data.size();
    data.append(bytes);
    // One slot per appended byte covers the worst case of every byte being an LF, which is the
    // room FindLineFeeds needs.
    RoomForLines(bytes.size());
    const size_t first = count;
    count += FindLineFeeds(data.data() + base, bytes.size(), base, ends.get() + count);
    // With no LF among these bytes, the open line keeps its earlier start.
    if (count > first) openLine = ends[count - 1] + 1;
    return first;
}

// Whole receives are appended at once; their LFs are found in one pass, then each new line is
// checked for the end line.
size_t LineBlock::Append(std::string_view bytes, bool& ended) {
    ended = false;
    const size_t base = data.size();
    // The end line may have begun in an earlier receive, so the scan starts at the open line and
    // not at base.
    size_t lineStart = openLine;
    const size_t first = AppendIndexed(bytes);
    const char* const text = data.data();
    for (size_t i = first; i < count; ++i) {
        const size_t lf = ends[i];
        // A dot-stuffed "..x" line does not match, because its second byte is not CR. For example,
        // "ab\r\n.\r\n220" into an empty block has LFs at 3 and 6; line two starts at 4, so data
        // shrinks to 4 bytes, one line is kept, and 7 is returned, leaving "220" to the caller.
        if (text[lineStart] == '.' && lf - lineStart >= 2 && text[lineStart + 1] == '\r') {
            data.resize(lineStart);
            count = i;
            openLine = lineStart;
            ended = true;
            return lf + 1 - base;
        }
        lineStart = lf + 1;
    }
    return bytes.size();
}

void LineBlock::AppendText(std::string_view text) { AppendIndexed(text); }

void LineBlock::AppendLine(std::string_view line) {
    data.append(line);
    RoomForLines(1);
    // The end is the index where the LF is about to be pushed.
    ends[count++] = data.size();
    data.push_back('\n');
    openLine = data.size();
}
