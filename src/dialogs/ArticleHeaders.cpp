/*
 * Splits an article's text into header lines and body lines, and looks up headers by name.
 * Everything is returned as views into the caller's text, so that text must outlive the results.
 * HeaderValue uses HeaderName to skip continuation lines and SameHeaderName for a case-insensitive
 * ASCII match.
 */
#include "dialogs/ArticleHeaders.h"

#include "dialogs/CrLfLines.h"
#include "store/AsciiLower.h"
#include "store/Blanks.h"

ArticleLines SplitArticle(std::string_view text) {
    ArticleLines article;
    for (std::string_view line : SplitLines(text)) {
        // After the first empty line, every later line goes to the body, empty lines included. The
        // separating line itself is kept in neither part.
        if (article.hasBlankLine)
            article.body.push_back(line);
        else if (line.empty())
            article.hasBlankLine = true;
        else
            article.head.push_back(line);
    }
    return article;
}

std::string_view HeaderName(std::string_view line) {
    // A line that starts with a blank is a continuation, so it has no name.
    if (line.empty() || IsBlank(line[0])) return {};
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view name = line.substr(0, colon);
    // Only printable ASCII other than blanks may form a name. "Sub ject: x" gives no name, and
    // neither does ": x", because its colon is at index 0.
    for (char c : name)
        if (IsBlank(c) || static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126) return {};
    return name;
}

bool SameHeaderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiLetter(a[i]) != LowerAsciiLetter(b[i])) return false;
    return true;
}

std::optional<std::string> HeaderValue(const std::vector<std::string_view>& head, std::string_view name) {
    for (size_t i = 0; i < head.size(); ++i) {
        const std::string_view found = HeaderName(head[i]);
        if (found.empty() || !SameHeaderName(found, name)) continue;
        // For "Subject:  Hi", substr(8) gives "  Hi". The loop then strips both blanks, leaving
        // "Hi".
        std::string_view first = head[i].substr(found.size() + 1);
        while (!first.empty() && IsBlank(first[0])) first.remove_prefix(1);
        std::string value(first);
        // Continuation lines are appended with their leading blanks kept. Joining stops at the
        // first line that is empty or starts with a non-blank.
        for (size_t next = i + 1; next < head.size() && !head[next].empty() && IsBlank(head[next][0]); ++next)
            value += head[next];
        return value;
    }
    return std::nullopt;
}
