#include "dialogs/ArticleReader.h"

#include <algorithm>
#include <string_view>

#include "net/skstream.h"

namespace {
// A line's start with a doubled dot undone.
std::string_view Unstuffed(std::string_view line) {
    if (line.size() >= 2 && line[0] == '.' && line[1] == '.') line.remove_prefix(1);
    return line;
}

// A received line (LF removed) as the article's line: the last CR and a doubled dot removed.
std::string_view ArticleLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return Unstuffed(line);
}

bool IsTerminator(std::string_view line) { return line == "." || line == ".\r"; }
}  // namespace

ArticleRead ReadArticleText(skstream& stream, size_t capBytes) {
    ArticleRead read;
    std::string longLine;  // the pieces of a line longer than the stream's line buffer
    std::string_view cutLine;  // the line that passed the cap, as far as it came
    auto tooLarge = [&](size_t adding) { return read.text.size() + longLine.size() + adding > capBytes; };
    for (;;) {
        std::string_view piece;
        if (!stream.ReadLine(piece, sockbuf::kGetSize)) {
            // Failed without reaching the end of the connection, with the buffer full: a piece
            // of an over-long line. The rest of the line follows with the next read.
            if (!piece.empty() && !stream.eof() && !stream.bad()) {
                if (tooLarge(piece.size())) {
                    longLine.append(piece, 0, capBytes - std::min(capBytes, read.text.size() + longLine.size()));
                    cutLine = Unstuffed(longLine);
                    break;
                }
                longLine.append(piece);
                stream.clear();
                continue;
            }
            if (!longLine.empty()) {
                read.text += ArticleLine(longLine);
                read.text += "\r\n";
            }
            read.end = ArticleRead::End::Broken;
            return read;
        }
        const bool connectionEnded = stream.eof();  // a last line without its LF
        std::string_view line = piece;
        if (!longLine.empty()) {
            longLine.append(piece);
            line = longLine;
        }
        if (IsTerminator(line)) {
            read.end = ArticleRead::End::Complete;
            return read;
        }
        line = ArticleLine(line);
        if (read.text.size() + line.size() + 2 > capBytes) {
            cutLine = line;
            break;
        }
        read.text += line;
        read.text += "\r\n";
        longLine.clear();
        if (connectionEnded) {
            read.end = ArticleRead::End::Broken;
            return read;
        }
    }
    // The start of the line that passed the cap fills the text up to it.
    if (!cutLine.empty() && read.text.size() + 2 < capBytes) {
        read.text += cutLine.substr(0, capBytes - read.text.size() - 2);
        read.text += "\r\n";
    }
    stream.setstate(std::ios::failbit);
    read.end = ArticleRead::End::TooLarge;
    return read;
}
