/*
 * Converts editor text into the posting wire form in two passes. The first pass checks every line
 * for NUL and for length. The second splits headers from body, encodes and rechecks the header
 * lines, and adds MIME headers for a non-ASCII body. It then dot-stuffs every line, gives it CR
 * LF, and appends the final "." line. Any error returns at once and leaves wire empty.
 */
#include "dialogs/ArticleText.h"

#include <optional>
#include <vector>

#include "dialogs/ArticleHeaders.h"
#include "dialogs/CrLfLines.h"
#include "dialogs/EncodedWords.h"
#include "store/Blanks.h"

namespace {
std::string LineError(size_t lineNumber, const std::string& what) {
    return "Line " + std::to_string(lineNumber) + " " + what;
}

std::optional<std::string> CheckLine(std::string_view line, size_t lineNumber) {
    if (line.find('\0') != std::string_view::npos)
        return LineError(lineNumber, "holds a NUL character, which cannot be posted.");
    if (line.size() > kMaxArticleLineBytes)
        return LineError(lineNumber, "is " + std::to_string(line.size()) +
                                         " bytes long; a line may hold at most 998 bytes.");
    return std::nullopt;
}

// A header line with its non-ASCII words encoded; a continuation line keeps its leading blanks.
std::string EncodeHeaderLine(std::string_view line) {
    // A pure ASCII line is passed through unchanged.
    if (!HasHighBytes(line)) return std::string(line);
    size_t valueStart = 0;
    const std::string_view name = HeaderName(line);
    // After a name, only the colon is skipped before the blanks. For a continuation line the name
    // is empty, so its leading blanks also stay outside the encoded part.
    if (!name.empty()) valueStart = name.size() + 1;
    while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
    return std::string(line.substr(0, valueStart)) + EncodeHeaderValue(line.substr(valueStart));
}

bool HasHeader(const std::vector<std::string_view>& head, std::string_view name) {
    for (std::string_view line : head)
        if (SameHeaderName(HeaderName(line), name)) return true;
    return false;
}

void AppendStuffed(std::string& wire, std::string_view line) {
    // A leading dot is doubled, so a line holding only "." becomes ".." and cannot end the article
    // early.
    if (!line.empty() && line[0] == '.') wire += '.';
    wire += line;
    wire += "\r\n";
}
}  // namespace

ArticleTextResult ArticleText(std::string_view editorText) {
    ArticleTextResult result;
    const std::vector<std::string_view> lines = SplitLines(editorText);
    // All lines are checked before anything is built, with every line of the text numbered, body
    // lines included.
    for (size_t i = 0; i < lines.size(); ++i)
        if (auto error = CheckLine(lines[i], i + 1)) {
            result.error = std::move(*error);
            return result;
        }

    const ArticleLines article = SplitArticle(editorText);
    std::string wire;
    // Reserves room for the added dots, CR LF pairs and MIME headers; this is only a size hint.
    wire.reserve(editorText.size() + editorText.size() / 16 + 256);
    for (size_t i = 0; i < article.head.size(); ++i) {
        const std::string encoded = EncodeHeaderLine(article.head[i]);
        // Encoding folds long runs; every physical line must still fit.
        for (std::string_view physical : SplitLines(encoded))
            if (physical.size() > kMaxArticleLineBytes) {
                // Header lines are the first lines of the text, so i + 1 is also their line number
                // in the whole text.
                result.error = LineError(i + 1, "is too long once its non-ASCII words are encoded; a line may hold "
                                                "at most 998 bytes.");
                return result;
            }
        AppendStuffed(wire, encoded);
    }
    bool bodyHasHighBytes = false;
    // One byte above 127 anywhere in the body is enough.
    for (std::string_view line : article.body) bodyHasHighBytes = bodyHasHighBytes || HasHighBytes(line);
    // A typed Content-Type suppresses all three added headers. Otherwise each of the other two is
    // added unless it was typed. The added headers follow the typed ones, before the empty line.
    if (bodyHasHighBytes && !HasHeader(article.head, "Content-Type")) {
        if (!HasHeader(article.head, "MIME-Version")) wire += "MIME-Version: 1.0\r\n";
        wire += "Content-Type: text/plain; charset=UTF-8\r\n";
        if (!HasHeader(article.head, "Content-Transfer-Encoding")) wire += "Content-Transfer-Encoding: 8bit\r\n";
    }
    // Without an empty line the text holds headers only, so no separator and no body are written.
    if (article.hasBlankLine) {
        wire += "\r\n";
        for (std::string_view line : article.body) AppendStuffed(wire, line);
    }
    // Because every line was stuffed, no line of the text can equal this terminator.
    wire += ".\r\n";
    result.wire = std::move(wire);
    return result;
}
