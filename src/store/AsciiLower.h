#pragma once
// Lower-casing that ignores the case of the letters A to Z only. Subjects and posters are bytes in
// no known encoding, so every other byte (above 127 included) is left as it is. Any thread.
#include <string>
#include <string_view>

inline char LowerAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-cases text into buffer, reusing its memory; the buffer stays zero-terminated for the
// expression engine. Returns a view of the buffer.
std::string_view LowerAsciiInto(std::string& buffer, std::string_view text);

std::string LowerAscii(std::string_view text);
