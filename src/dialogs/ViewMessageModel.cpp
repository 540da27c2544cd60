#include "dialogs/ViewMessageModel.h"

#include "dialogs/DisplayText.h"
#include "store/Utf8Text.h"

namespace {
// The bytes of an incomplete UTF-8 sequence at the end of `text` (a cut inside a character).
size_t IncompleteTail(std::string_view text) {
    size_t continuation = 0;
    while (continuation < text.size() && continuation < 3 &&
           IsUtf8ContinuationByte(text[text.size() - 1 - continuation]))
        ++continuation;
    if (continuation == text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[text.size() - 1 - continuation]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > continuation + 1 ? continuation + 1 : 0;
}

// Where a piece of `line` (UTF-8) that starts at `start` ends: after its last blank when that
// lies in the piece's second half, else at the last character boundary within kLineBytes.
size_t PieceEnd(std::string_view line, size_t start) {
    const size_t limit = start + ViewMessageModel::kLineBytes;
    if (line.size() <= limit) return line.size();
    for (size_t at = limit; at > start + ViewMessageModel::kLineBytes / 2; --at)
        if (line[at - 1] == ' ' || line[at - 1] == '\t') return at;
    size_t end = limit;
    while (end > start + 1 && IsUtf8ContinuationByte(line[end])) --end;
    return end;
}

// The read bytes without the last line's incomplete character, if the cut fell inside one.
std::string WithoutCutCharacter(std::string_view bytes) {
    std::string_view lineEnd = bytes.ends_with("\r\n") ? "\r\n" : bytes.ends_with("\n") ? "\n" : "";
    const std::string_view content = bytes.substr(0, bytes.size() - lineEnd.size());
    const size_t lastLine = content.rfind('\n') + 1;  // 0 when there is one line only
    const size_t drop = IncompleteTail(content.substr(lastLine));
    return std::string(content.substr(0, content.size() - drop)) + std::string(lineEnd);
}

void AppendBroken(std::string& out, std::string_view line) {
    size_t start = 0;
    do {
        const size_t end = PieceEnd(line, start);
        out.append(line.substr(start, end - start));
        out += "\r\n";
        start = end;
    } while (start < line.size());
}
}  // namespace

std::string ViewMessageModel::ShownText(std::string_view articleBytes, bool cut) {
    const std::string display = cut ? DisplayText(WithoutCutCharacter(articleBytes)) : DisplayText(articleBytes);
    std::string shown;
    shown.reserve(display.size() + display.size() / kLineBytes * 2 + 128);
    std::string_view rest = display;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        AppendBroken(shown, line);
    }
    if (cut) shown += std::string(kCutNote) + "\r\n";
    return shown;
}
