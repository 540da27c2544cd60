#pragma once
// The body of one downloaded part: every line's bytes back to back in one buffer, plus where
// each line ends. Lines are kept as the server sent them (dot stuffing included) but without
// their CR LF. The download thread fills it (AddLine straight from its receive buffer, or
// AssignText on a whole received body) and hands it to a decoder; one object per slot is
// reused part after part, so its buffers grow once and stay. Not shared between threads.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

    // Forgets every line; the buffers keep their capacity.
    void Clear();
    // Appends one line, given without its line end.
    void AddLine(std::string_view line);
    // Replaces the lines with those of a received text: lines end at LF, and the CRs before an
    // LF are dropped. A last piece without LF is a line too.
    void AssignText(std::string_view text);

    size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    std::string_view operator[](size_t index) const {
        const size_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(bytes.data() + begin, ends[index] - begin);
    }
    // The bytes of all lines together (line ends not counted).
    size_t TextBytes() const { return bytes.size(); }

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, ends.size()); }

private:
    std::string bytes;
    std::vector<size_t> ends;  // offset just past each line in bytes
};
