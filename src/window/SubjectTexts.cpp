/*
 * Extracts the first web address from a subject and joins row subjects into clipboard text.
 */
#include "window/SubjectTexts.h"

#include "store/Utf8Text.h"

namespace {
// Every byte up to the space covers blanks and control characters; bytes from 0x80 up do not end
// an address, so UTF-8 text stays in it.
bool EndsAddress(unsigned char c) { return c <= ' ' || c == 0x7f || c == '"' || c == '\''; }
}  // namespace

std::optional<std::string> FirstUrlIn(const std::string& subject) {
    static const std::string kScheme = "http://";
    const size_t start = subject.find(kScheme);
    if (start == std::string::npos) return std::nullopt;
    size_t end = start + kScheme.size();
    while (end < subject.size() && !EndsAddress(static_cast<unsigned char>(subject[end]))) ++end;
    if (end == start + kScheme.size()) return std::nullopt;
    return subject.substr(start, end - start);
}

std::string JoinSubjects(const std::vector<Attachment>& rows) {
    std::string text;
    for (const Attachment& row : rows) {
        // An all-blank subject contributes only its CR LF.
        const size_t last = row.filename.find_last_not_of(" \t\r\n\f\v");
        text += Utf8OrLatin1(last == std::string::npos ? std::string() : row.filename.substr(0, last + 1));
        text += "\r\n";
    }
    return text;
}
