#pragma once
// The body of one downloaded part as lines, for the decoders: each line as the server sent it
// (dot stuffing included) but without its line end. It either views the block the part was read
// into (AssignBlock: no byte is copied, the block's line index serves as it is) or holds a copy
// of a text (AssignText, AddLine). The download thread fills it and hands it to a decoder; one
// object per slot is reused part after part, so its buffers grow once and stay. Not shared
// between threads.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "net/LineBlock.h"

class PartLines {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const PartLines* lines, size_t index) : lines(lines), index(index) {}
        std::string_view operator*() const { return (*lines)[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index;
            return before;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        const PartLines* lines = nullptr;
        size_t index = 0;
    };

    PartLines() = default;
    // A copy holds its own text, or views the same block.
    PartLines(const PartLines& other);
    PartLines& operator=(const PartLines& other);

    // Forgets every line; the buffers keep their capacity.
    void Clear();
    // Appends one line, given without its line end, to the text held (a viewed block is
    // copied first).
    void AddLine(std::string_view line);
    // Replaces the lines with a copy of those of a received text: lines end at LF. A last piece
    // without LF is a line too.
    void AssignText(std::string_view text);
    // Views the lines of `block` (as sockbuf::ReadBlock leaves them), which must stay as it is
    // while the lines are used.
    void AssignBlock(const LineBlock& block);

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Line `index` without its LF and the CRs before it.
    std::string_view operator[](size_t index) const {
        const size_t begin = index == 0 ? 0 : ends[index - 1] + 1;
        size_t end = ends[index];
        while (end > begin && text[end - 1] == '\r') --end;
        return std::string_view(text + begin, end - begin);
    }
    // The bytes of all lines together (line ends not counted).
    size_t TextBytes() const;
    // The bytes of the text the lines are in, line ends included: at once, and never less
    // than TextBytes.
    size_t TextSize() const { return textSize; }

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count); }

private:
    void View(const LineBlock& block);

    LineBlock held;  // the text of AssignText and AddLine, LF after every line
    const char* text = nullptr;
    const size_t* ends = nullptr;  // where each line's LF is in text
    size_t count = 0;
    size_t textSize = 0;
};
