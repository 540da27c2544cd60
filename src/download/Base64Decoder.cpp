/*
 * Decodes base64 attachment lines. FirstPart finds each header with Base64FindHeader, opens the
 * output and decodes the lines after it with Base64DecodeLines. Later parts go straight to
 * Base64DecodeLines. A line is decoded through the fast whole-group path when no group is pending;
 * otherwise DecodeText decodes it character by character and carries a partial group from line to
 * line. The line counters, the first line's length and the kept short line persist across parts,
 * so BeforeClose can decode a short final line once nothing was decoded after it.
 */
#include "download/Base64Decoder.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "store/Log.h"

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Bit 31 marks a byte outside the alphabet. Shifted 6-bit values reach at most bit 23, so OR-ing
// four lookups keeps the mark whenever any one of them is invalid.
constexpr uint32_t kInvalid = 0x80000000u;

// For each byte: its 6-bit value shifted into place for the given position in a group of
// four, or kInvalid for bytes outside the alphabet.
constexpr std::array<uint32_t, 256> MakeTable(int shift) {
    std::array<uint32_t, 256> table{};
    table.fill(kInvalid);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint32_t>(i) << shift;
    return table;
}
// There is one table per position in a group. The first character lands in bits 18..23 and the
// last in bits 0..5, so a group is the OR of four lookups.
constexpr auto kValue = MakeTable(0);
constexpr auto kValue6 = MakeTable(6);
constexpr auto kValue12 = MakeTable(12);
constexpr auto kValue18 = MakeTable(18);

bool IsValid(char c) { return kValue[static_cast<unsigned char>(c)] != kInvalid; }

size_t FindNoCase(std::string_view text, std::string_view word) {
    // Bytes are compared after tolower on unsigned values, so "BASE64" or "Name=\"" match too. The
    // result is the offset of the first match.
    const auto found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return found == text.end() ? std::string_view::npos : static_cast<size_t>(found - text.begin());
}

constexpr std::string_view kEncodingMark = "base64";
constexpr std::string_view kNameMark = "name=\"";
}  // namespace

// Sections are decoded until no further header is found, and a later section reuses the output
// already open. When the output cannot be opened, the count of sections decoded before is
// returned.
int Base64Decoder::FirstPart(const PartLines& lines) {
    state.StartPart(lines);
    int sections = 0;
    while (Base64FindHeader()) {
        if (!state.OpenOutput("Base64")) return sections;
        Base64DecodeLines();
        ++sections;
    }
    return sections;
}

bool Base64Decoder::Base64FindHeader() {
    bool foundEncoding = false, foundName = false;
    std::string_view line;
    // The two marks may sit on different lines and come in either order. Only the first name=
    // found names the output.
    while (state.NextLine(line)) {
        if (!foundEncoding) foundEncoding = FindNoCase(line, kEncodingMark) != std::string_view::npos;
        if (!foundName) {
            const size_t mark = FindNoCase(line, kNameMark);
            if (mark != std::string_view::npos) {
                foundName = true;
                // The name ends at its closing quote; parameters after it are not part of it.
                std::string_view name = line.substr(mark + kNameMark.size());
                // Without a closing quote, find gives npos and the whole rest of the line becomes
                // the name.
                name = name.substr(0, name.find('"'));
                state.NameOutput(name);
            }
        }
        if (foundEncoding && foundName) {
            // Skips the lines up to and including the first empty one. If no line is empty, the
            // part is used up and the decode that follows gets no lines.
            while (state.NextLine(line) && !line.empty()) {
            }
            return true;
        }
    }
    return false;
}

void Base64Decoder::Base64DecodeLines() {
    Group group;  // runs on from line to line within the part
    std::string_view line;
    while (state.NextLine(line)) {
        ++lineCounter;
        // Only the very first data line, counted over all parts, sets the standard length.
        if (firstLine) {
            standardLength = static_cast<int32_t>(line.size());
            firstLine = false;
        }
        const bool standard = static_cast<int64_t>(line.size()) == standardLength;
        // The fast path starts each group afresh, so it needs no pending group. If it meets a bad
        // byte it commits nothing, and the line falls through to the checks below.
        if (standard && group.count == 0 && DecodeWholeGroups(line)) {
            lastGood = lineCounter;
            continue;
        }
        // A leading ".." is a dot-stuffed line, so its first dot is left out of the search for bad
        // characters.
        const size_t from = line.starts_with("..") ? 1 : 0;
        const auto bad = std::find_if(line.begin() + std::min(from, line.size()), line.end(),
                                      [](char c) { return !IsValid(c); });
        if (bad != line.end()) {
            Log("skipflag: %.*s!\n", static_cast<int>(line.size()), line.data());
            // A line with a bad character is dropped, unless that character is '=' or is the
            // line's last character.
            if (*bad != '=' && bad != line.end() - 1) continue;
        }
        // A line of standard length, or one ending in '=', is decoded and continues the pending
        // group. Any other line counts as bad. If it is non-empty and shorter than the standard,
        // it is kept as the candidate last line.
        if (standard || (!line.empty() && line.back() == '=')) {
            lastGood = lineCounter;
            DecodeText(line, group);
        } else {
            if (!line.empty() && static_cast<int64_t>(line.size()) < standardLength) {
                Log("lastline: %s\n", lastLine.c_str());
                lastLine = line;
            }
            lastBad = lineCounter;
        }
    }
    Log("lastgood: %lld lastfalse: %lld\n", static_cast<long long>(lastGood), static_cast<long long>(lastBad));
    Log("base64 errors: %d\n", 0);
}

void Base64Decoder::BeforeClose() {
    // The kept line is decoded only when a line was kept and the last bad line came after the last
    // decoded one, as with a short final line that has no padding.
    if (lastLine.empty() || lastGood >= lastBad) return;
    Log("decoding last line: %s\n", lastLine.c_str());
    std::string_view text = lastLine;
    if (text.starts_with("..")) text.remove_prefix(1);
    // This is a fresh group: a group left pending by the decoding run is not continued. A lone
    // leftover character reports 18 truncated bits.
    Group group;
    if (!DecodeText(text, group) && group.count != 0)
        Log("base64 encoding incomplete: at least %d bits truncated\n", (4 - group.count) * 6);
}

bool Base64Decoder::DecodeText(std::string_view text, Group& group) {
    for (const char c : text) {
        if (c == '=') {
            Log("END FOUND!!\n");
            if (group.count == 1) Log("base64 encoding incomplete: at least 2 bits missing\n");
            // With two characters the value holds a<<12 | b<<6, so >>10 yields the one full byte.
            // With three characters it holds 24 bits and yields two bytes.
            if (group.count == 2) state.Put(static_cast<char>(group.value >> 10));
            if (group.count == 3) {
                state.Put(static_cast<char>(group.value >> 16));
                state.Put(static_cast<char>(group.value >> 8));
            }
            group = Group();
            return true;
        }
        const uint32_t value = kValue[static_cast<unsigned char>(c)];
        group.value += value == kInvalid ? 0 : value;  // a character outside the alphabet counts 0
        // Four characters give 24 bits, which is three bytes. Otherwise the value shifts left to
        // make room for the next character.
        if (++group.count == 4) {
            char* out = state.Space(3);
            out[0] = static_cast<char>(group.value >> 16);
            out[1] = static_cast<char>(group.value >> 8);
            out[2] = static_cast<char>(group.value);
            state.Commit(3);
            group = Group();
        } else {
            group.value <<= 6;
        }
    }
    return false;
}

bool Base64Decoder::DecodeWholeGroups(std::string_view line) {
    if (line.size() % 4 != 0) return false;
    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
    // Room for the whole line's output is taken first; a 76-character line needs 57 bytes. On a
    // bad group nothing is committed, so the bytes written so far are discarded.
    char* const out = state.Space(line.size() / 4 * 3);
    char* cursor = out;
    for (size_t at = 0; at < line.size(); at += 4) {
        const uint32_t group = kValue18[text[at]] | kValue12[text[at + 1]] | kValue6[text[at + 2]] | kValue[text[at + 3]];
        if (group & kInvalid) return false;
        cursor[0] = static_cast<char>(group >> 16);
        cursor[1] = static_cast<char>(group >> 8);
        cursor[2] = static_cast<char>(group);
        cursor += 3;
    }
    state.Commit(static_cast<size_t>(cursor - out));
    return true;
}
