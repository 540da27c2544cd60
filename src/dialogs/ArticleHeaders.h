#pragma once
// An article's text as header lines and body lines: the headers end at the first empty line.
// Header names are matched in any case ("Message-Id" finds "Message-ID"), and only in the
// header block, so that a body line that looks like a header is never taken for one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArticleLines {
    std::vector<std::string_view> head;  // the header lines (views into the text)
    std::vector<std::string_view> body;  // the lines after the first empty line
    bool hasBlankLine = false;           // false: the whole text is header lines
};

// Splits a text with CR LF, LF or CR line ends.
ArticleLines SplitArticle(std::string_view text);

// The name of a header line ("Subject" for "Subject: x"); empty for a line that is no header
// (a continuation line, or one without a colon).
std::string_view HeaderName(std::string_view line);
bool SameHeaderName(std::string_view a, std::string_view b);

// The value of the first header called `name`: after the colon and the blanks that follow it,
// with its continuation lines joined (their line ends removed). None when there is no such
// header.
std::optional<std::string> HeaderValue(const std::vector<std::string_view>& head, std::string_view name);
