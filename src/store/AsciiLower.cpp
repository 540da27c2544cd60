/*
 * Lower-cases byte by byte. LowerAscii fills a fresh buffer through LowerAsciiInto and returns the
 * string itself rather than a view.
 */
#include "store/AsciiLower.h"

std::string_view LowerAsciiInto(std::string& buffer, std::string_view text) {
    buffer.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = LowerAsciiLetter(text[i]);
    return buffer;
}

std::string LowerAscii(std::string_view text) {
    std::string lowered;
    LowerAsciiInto(lowered, text);
    return lowered;
}
