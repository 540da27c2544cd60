#pragma once
// A blank in a header line or a settings line: a space or a tab. Line ends are not blanks there.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
