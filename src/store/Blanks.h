#pragma once
// Blanks and white space, without the C library's locale.
#include <string_view>

// A blank in a header line or a settings line: a space or a tab. Line ends are not blanks there.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// White space as isspace() knows it in the "C" locale: what "%d" and friends skip.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text without the blanks at either end: a settings line, an address list's entry.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The text without blanks, CRs and LFs at either end: what a person typed or pasted into a box.
inline std::string_view TrimBlanksAndLineEnds(std::string_view text) {
    const auto blankOrLineEnd = [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; };
    while (!text.empty() && blankOrLineEnd(text.front())) text.remove_prefix(1);
    while (!text.empty() && blankOrLineEnd(text.back())) text.remove_suffix(1);
    return text;
}
