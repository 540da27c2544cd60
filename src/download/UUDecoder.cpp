#include "download/UUDecoder.h"

#include <algorithm>

#include "download/FormatScan.h"

namespace {
constexpr std::string_view kUuBegin = "begin";

// The 6-bit value of an encoded character. Bytes past the end of a line count as NUL.
inline uint32_t Sixbit(unsigned char c) { return (c - 0x20u) & 0x3Fu; }

// Whether the line is text rather than data: among the characters its count character
// promises (the count character included), a lower-case letter or another byte from 0x61 to
// 0x7F.
bool IsTextLine(std::string_view line) {
    const int count = (line.empty() ? 0 : static_cast<signed char>(line[0])) - 32;
    const int expected = 4 * (count / 3) + (count % 3 != 0 ? count % 3 + 1 : 0) + 1;
    if (expected <= 1) return false;
    const size_t checked = std::min(static_cast<size_t>(expected - 1), line.size());
    for (size_t i = 0; i < checked; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x61 && c <= 0x7F) return true;
    }
    return false;
}
}  // namespace

bool UUDecoder::IsBeginLine(std::string_view line, std::string_view& name) {
    if (!line.starts_with(kUuBegin)) return false;
    const FormatScanResult scan = FormatScan(line, "begin %o%[ ]%s");
    if (scan.conversions != 3) return false;
    name = line.substr(static_cast<size_t>(scan.word.data() - line.data()));
    return true;
}

int UUDecoder::FirstPart(const PartLines& lines) {
    state.StartPart(lines);
    std::string_view line, name;
    while (state.NextLine(line)) {
        if (!IsBeginLine(line, name)) continue;
        state.NameOutput(name);
        if (!state.OpenOutput("UUDecode")) return 0;
        UUDecodeBody();
        return 1;  // a further "begin" ends the data: one file per attachment
    }
    return 0;
}

void UUDecoder::UUDecodeBody() {
    std::string_view line, ignoredName;
    while (state.NextLine(line)) {
        if (firstLine) {
            standardLength = static_cast<int32_t>(line.size());
            firstLine = false;
        }
        if (!line.empty() && line[0] == 'b' && IsBeginLine(line, ignoredName)) return;
        if (IsTextLine(line)) continue;
        if (static_cast<int64_t>(line.size()) != standardLength) {
            if (line.empty()) continue;
            if (line == "`") return;
        }
        DecodeLine(line);
    }
}

// One run per line: the count character, then groups of four characters for three bytes.
// Anything after the run (a checksum character) is ignored.
void UUDecoder::DecodeLine(std::string_view line) {
    size_t at = line.starts_with("..") ? 1 : 0;  // NNTP dot stuffing
    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
    const size_t length = line.size();
    if (at >= length) return;
    uint32_t count = Sixbit(text[at++]);
    if (count == 0) return;
    char* out = state.Space(count + 2);
    char* const start = out;
    // Whole groups that lie inside the line.
    while (count >= 3 && at + 4 <= length) {
        const uint32_t group = Sixbit(text[at]) << 18 | Sixbit(text[at + 1]) << 12 | Sixbit(text[at + 2]) << 6 |
                               Sixbit(text[at + 3]);
        out[0] = static_cast<char>(group >> 16);
        out[1] = static_cast<char>(group >> 8);
        out[2] = static_cast<char>(group);
        out += 3;
        at += 4;
        count -= 3;
    }
    // The last group, short or cut off by the end of the line.
    while (count > 0) {
        uint32_t group = 0;
        for (size_t i = 0; i < 4; ++i) group = group << 6 | Sixbit(at + i < length ? text[at + i] : 0);
        at += 4;
        for (int shift = 16; shift >= 0 && count > 0; shift -= 8, --count) *out++ = static_cast<char>(group >> shift);
    }
    state.Commit(static_cast<size_t>(out - start));
}
