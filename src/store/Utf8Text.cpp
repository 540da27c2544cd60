/*
 * Checks bytes for well-formed UTF-8 by walking them one sequence at a time, and turns text that
 * fails the check into UTF-8 by reading each byte as a Latin-1 character. SequenceLength judges
 * one sequence from its lead byte, and IsValidUtf8 steps through the text with it, stopping at the
 * first place where no sequence starts.
 */
#include "store/Utf8Text.h"

namespace {
// The length of the well-formed sequence at text[at], or 0 when none starts there.
size_t SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
    // would be overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence that runs past the end counts as cut short: a lone 0xE2 as the last byte gives 0.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsUtf8ContinuationByte(text[at + i])) return 0;
    return length;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string Utf8OrLatin1(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string converted;
    converted.reserve(text.size() * 2);
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            converted += c;
        } else {
            // Example: 0xE9 becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
            converted += static_cast<char>(0xC0 | (code >> 6));
            converted += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return converted;
}
