#pragma once
// Blanks and white space, without the C library's locale.

// A blank in a header line or a settings line: a space or a tab. Line ends are not blanks there.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// White space as isspace() knows it in the "C" locale: what "%d" and friends skip.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
