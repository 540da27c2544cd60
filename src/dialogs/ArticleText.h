#pragma once
// The article as it goes to the server after "POST" was accepted: the editor's text turned into
// the wire form. Display-free; any thread.
#include <string>
#include <string_view>

inline constexpr size_t kMaxArticleLineBytes = 998;

struct ArticleTextResult {
    std::string wire;   // the lines with CR LF, dot-stuffed, ending in ".\r\n"; empty on error
    std::string error;  // why the text cannot be posted, naming the line; empty when it can
};

// The editor gives CR LF, LF or lone CR line ends: each becomes CR LF, and a text that ends with
// a line end gets no extra empty line. A line that starts with "." gets one more in front.
// Header lines (up to the first empty line) with bytes above 127 get encoded words. A body with
// bytes above 127 gets "MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8" and
// "Content-Transfer-Encoding: 8bit" (each unless typed) at the end of the headers, unless a
// Content-Type was typed. Refused: a NUL anywhere, a line of more than 998 bytes.
ArticleTextResult ArticleText(std::string_view editorText);
