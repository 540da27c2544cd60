/*
 * Splits the bytes at each LF and drops a CR standing right before it. Each line goes to
 * AppendLine, which decides for the whole line whether it is valid UTF-8 (IsUtf8 over
 * Utf8SequenceLength) or is to be read as Latin-1. MarkFor swaps control characters for visible
 * marks, and AppendUtf8 writes the resulting code points. Each line end is put back as it came, CR
 * LF or LF.
 */
#include "dialogs/DisplayText.h"

#include <cstdint>

namespace {
// Writes one to three bytes. The callers here pass only marks and Latin-1 bytes, which are all
// below U+10000.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The mark shown for a control character, or 0 when the character is shown as it is.
uint32_t MarkFor(uint32_t code) {
    if (code == '\t') return 0;
    // For example, ESC (0x1B) becomes U+241B and CR becomes U+240D.
    if (code < 0x20) return 0x2400 + code;  // the control pictures: U+2400 NUL ... U+241F
    if (code == 0x7F) return 0x2421;        // DEL
    // Reached by a Latin-1 byte 0x80 to 0x9F or by a UTF-8 encoded U+0080 to U+009F.
    if (code >= 0x80 && code < 0xA0) return 0xFFFD;  // C1 controls have no pictures
    return 0;
}

// Length of the valid UTF-8 sequence at `at` (1 to 4), 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t at, uint32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length;
    uint32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the line is not valid UTF-8.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Rejects overlong forms, codes past U+10FFFF and surrogates. For example, E0 80 80 decodes to
    // 0, which is below the minimum of 0x800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsUtf8(std::string_view line) {
    uint32_t code;
    for (size_t at = 0; at < line.size();) {
        const size_t length = Utf8SequenceLength(line, at, code);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// One line (without its line end), as UTF-8 with marks.
void AppendLine(std::string& out, std::string_view line) {
    // The choice holds for the whole line, so a single stray byte makes every byte of the line
    // Latin-1: C3 A9 then shows as the two characters U+00C3 U+00A9.
    const bool utf8 = IsUtf8(line);
    uint32_t code;
    for (size_t at = 0; at < line.size();) {
        size_t length = 1;
        if (utf8)
            length = Utf8SequenceLength(line, at, code);
        else
            code = static_cast<unsigned char>(line[at]);
        if (const uint32_t mark = MarkFor(code))
            AppendUtf8(out, mark);
        else if (utf8)
            out.append(line, at, length);
        else
            AppendUtf8(out, code);
        at += length;
    }
}
}  // namespace

std::string DisplayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        size_t contentEnd = end;
        // A CR counts as part of the line end only directly before an LF. A lone CR stays in the
        // content and is shown as a mark.
        const bool crlf = lf != std::string_view::npos && end > start && bytes[end - 1] == '\r';
        if (crlf) --contentEnd;
        AppendLine(out, bytes.substr(start, contentEnd - start));
        // A last line without an LF gets no line end. A text ending in LF adds no empty line,
        // because start then equals the size.
        if (lf == std::string_view::npos) break;
        out += crlf ? "\r\n" : "\n";
        start = lf + 1;
    }
    return out;
}
