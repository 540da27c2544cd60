/*
 * Holds a part's lines either as a view onto another LineBlock or as its own `held` block. Every
 * change ends in View, which points text, ends, count and textSize at the block in use, so
 * operator[] and TextSize read one layout in both cases.
 */
#include "download/PartLines.h"

#include <cstring>

PartLines::PartLines(const PartLines& other) { *this = other; }

PartLines& PartLines::operator=(const PartLines& other) {
    if (this == &other) return *this;
    held = other.held;
    // A copy that viewed its own held block must point at this object's held copy, or it would
    // read the other object's buffer. A viewed outside block is shared by copying the pointers.
    if (other.text == other.held.data.data())
        View(held);
    else
        text = other.text, ends = other.ends, count = other.count, textSize = other.textSize;
    return *this;
}

void PartLines::View(const LineBlock& block) {
    text = block.data.data();
    ends = block.LineEnds();
    count = block.LineCount();
    textSize = block.data.size();
}

void PartLines::Clear() {
    held.Clear();
    View(held);
}

void PartLines::AddLine(std::string_view line) {
    // The lines are copied through operator[], so CRs before each LF are not carried into held.
    if (text != held.data.data()) {  // a viewed block: hold its lines first
        LineBlock copy;
        for (size_t i = 0; i < count; ++i) copy.AppendLine((*this)[i]);
        held = std::move(copy);
    }
    held.AppendLine(line);
    View(held);
}

void PartLines::AssignText(std::string_view text) {
    held.Clear();
    held.Reserve(text.size() + 1, 0);
    held.AppendText(text);
    // For example, "a\nb" is held as "a\nb\n", which gives two lines.
    if (!text.empty() && text.back() != '\n') held.AppendText("\n");  // the last piece is a line too
    View(held);
}

void PartLines::AssignBlock(const LineBlock& block) {
    held.Clear();
    View(block);
}

size_t PartLines::TextBytes() const {
    size_t bytes = 0;
    for (std::string_view line : *this) bytes += line.size();
    return bytes;
}
