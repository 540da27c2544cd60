#include "download/PartLines.h"

#include <cstring>

PartLines::PartLines(const PartLines& other) { *this = other; }

PartLines& PartLines::operator=(const PartLines& other) {
    if (this == &other) return *this;
    held = other.held;
    if (other.text == other.held.data.data())
        View(held);
    else
        text = other.text, ends = other.ends, count = other.count, textSize = other.textSize;
    return *this;
}

void PartLines::View(const LineBlock& block) {
    text = block.data.data();
    ends = block.lineEnds.data();
    count = block.lineEnds.size();
    textSize = block.data.size();
}

void PartLines::Clear() {
    held.Clear();
    View(held);
}

void PartLines::AddLine(std::string_view line) {
    if (text != held.data.data()) {  // a viewed block: hold its lines first
        LineBlock copy;
        for (size_t i = 0; i < count; ++i) {
            copy.data.append((*this)[i]);
            copy.lineEnds.push_back(copy.data.size());
            copy.data.push_back('\n');
        }
        held = std::move(copy);
    }
    held.data.append(line);
    held.lineEnds.push_back(held.data.size());
    held.data.push_back('\n');
    View(held);
}

void PartLines::AssignText(std::string_view text) {
    held.Clear();
    held.data.reserve(text.size() + 1);
    held.data.assign(text);
    if (!text.empty() && text.back() != '\n') held.data.push_back('\n');  // the last piece is a line too
    const char* const start = held.data.data();
    const char* cursor = start;
    const char* const stop = start + held.data.size();
    while (cursor < stop) {
        const char* newline = static_cast<const char*>(std::memchr(cursor, '\n', stop - cursor));
        held.lineEnds.push_back(static_cast<size_t>(newline - start));
        cursor = newline + 1;
    }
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
