#include "download/PartLines.h"

#include <cstring>

void PartLines::Clear() {
    bytes.clear();
    ends.clear();
}

void PartLines::AddLine(std::string_view line) {
    bytes.append(line);
    ends.push_back(bytes.size());
}

void PartLines::AssignText(std::string_view text) {
    Clear();
    bytes.reserve(text.size());
    const char* cursor = text.data();
    const char* const stop = text.data() + text.size();
    while (cursor < stop) {
        const char* newline = static_cast<const char*>(std::memchr(cursor, '\n', stop - cursor));
        const char* lineEnd = newline ? newline : stop;
        const char* contentEnd = lineEnd;
        if (newline)
            while (contentEnd > cursor && contentEnd[-1] == '\r') --contentEnd;
        AddLine(std::string_view(cursor, contentEnd - cursor));
        cursor = newline ? newline + 1 : stop;
    }
}
