#include "download/YencDecoder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <string>

#include "download/FormatScan.h"

namespace {
constexpr std::string_view kYencBegin = "=ybegin";
constexpr std::string_view kYencEnd = "=yend";
constexpr std::string_view kName = "name=";

// The value of "key" in a trailer such as "=yend size=750000 part=2 pcrc32=1a2b3c4d": the text
// after a blank and the key, up to the next blank. Empty when the trailer has no such field.
std::string_view TrailerField(std::string_view trailer, std::string_view key) {
    for (size_t at = trailer.find(key); at != std::string_view::npos; at = trailer.find(key, at + 1)) {
        if (at == 0 || (trailer[at - 1] != ' ' && trailer[at - 1] != '\t')) continue;  // "crc32=" in "pcrc32="
        std::string_view value = trailer.substr(at + key.size());
        return value.substr(0, value.find_first_of(" \t"));
    }
    return {};
}

// A field's value as a number in `base`; false when it is missing, is not wholly a number or
// does not fit.
template <class Number>
bool FieldNumber(std::string_view value, int base, Number& number) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number, base);
    return !value.empty() && error == std::errc() && end == value.data() + value.size();
}

std::string Number(int64_t value) { return std::to_string(value); }
}  // namespace

YencDecoder::YencDecoder(DecoderSetup setup) : Decoder(std::move(setup)), decodeLine(YencLineDecoder()) {}

// The multipart header forms, tried in this order. A form matches when all its numbers were
// read; the text after the last number is not compared, so the fourth form also matches
// without its line length.
bool YencDecoder::MatchMultipartHeader(std::string_view line) {
    if (!line.starts_with(kYencBegin)) return false;
    FormatScanResult scan = FormatScan(line, "=ybegin part=%d line=%d size=%d name=");
    if (scan.conversions == 3) {
        part = scan.numbers[0]; lineLength = scan.numbers[1]; size = scan.numbers[2];
        return true;
    }
    scan = FormatScan(line, "=ybegin size=%d line=%d name=");
    if (scan.conversions == 2) {
        size = scan.numbers[0]; lineLength = scan.numbers[1]; part = 1;
        return true;
    }
    scan = FormatScan(line, "=ybegin part=%d total=%d line=%d size=%d name=");
    if (scan.conversions == 4) {
        part = scan.numbers[0]; total = scan.numbers[1]; lineLength = scan.numbers[2]; size = scan.numbers[3];
        return true;
    }
    scan = FormatScan(line, "=ybegin part=%d total=%d size=%d line=%d name=");
    if (scan.conversions == 3 || scan.conversions == 4) {
        part = scan.numbers[0]; total = scan.numbers[1]; size = scan.numbers[2];
        if (scan.conversions == 4) lineLength = scan.numbers[3];
        return true;
    }
    return false;
}

bool YencDecoder::MatchSinglePartHeader(std::string_view line) {
    if (!line.starts_with(kYencBegin)) return false;
    const FormatScanResult scan = FormatScan(line, "=ybegin line=%d size=%d name=");
    if (scan.conversions != 2) return false;
    lineLength = scan.numbers[0]; size = scan.numbers[1];
    return true;
}

// The name is everything after the first "name=", blanks included. A header without one
// gives an empty name, which is refused, so such a post is not decoded.
void YencDecoder::NameFromHeader(std::string_view line) {
    const size_t at = line.find(kName);
    state.NameOutput(at == std::string_view::npos ? std::string_view() : line.substr(at + kName.size()));
}

int YencDecoder::YFindHeader() {
    std::string_view line;
    if (!state.NextLine(line)) return 0;
    for (;;) {
        if (MatchMultipartHeader(line)) {
            NameFromHeader(line);
            std::string_view next;
            const bool haveNext = state.NextLine(next);
            if (haveNext) {
                const FormatScanResult scan = FormatScan(next, "=ypart begin=%d end=%d");
                if (scan.conversions == 2) {
                    begin = scan.numbers[0]; end = scan.numbers[1];
                    return 2;
                }
            }
            // A multipart header without its "=ypart" line is passed over.
            line = haveNext ? next : std::string_view();
        }
        if (MatchSinglePartHeader(line)) {
            NameFromHeader(line);
            return 1;
        }
        if (!state.NextLine(line)) return 0;
    }
}

int YencDecoder::YDecode(const PartLines& lines) {
    state.StartPart(lines);
    for (;;) {
        const int header = YFindHeader();
        if (header == 0 || !state.OpenOutput("yDec")) return static_cast<int>(partsDone);
        const bool placed = PlaceSection(header);
        DecodeDataLines();
        if (placed) CheckSection(header);
        totalBytes += partBytes;
        ++partsDone;
        partBytes = 0;
        // After a multipart header another section may follow in the same lines.
        if (header != 2) return static_cast<int>(partsDone);
    }
}

void YencDecoder::LaterPart(const PartLines& lines) {
    const int64_t before = partsDone;
    YDecode(lines);
    if (partsDone == before) ReportDamage("the part holds no yEnc data");
}

// A multipart section goes from "=ypart begin=" to "end=" (counted from 1), a single-part post
// from the start of the file over its whole size; both must lie inside the size its header
// announces, and that size must be the file's, once a sound section has set it.
bool YencDecoder::PlaceSection(int header) {
    sectionBytes = sectionRoom = 0;
    std::string problem;
    if (size < 0 || size > state.setup.maxFileBytes)
        problem = "announces a file of " + Number(size) + " bytes";
    else if (fileSize >= 0 && size != fileSize)
        problem = "announces a file of " + Number(size) + " bytes, not " + Number(fileSize);
    else if (header == 2 && (begin < 1 || end < begin - 1 || end > size))
        problem = "is placed at bytes " + Number(begin) + " to " + Number(end) + " of " + Number(size);
    if (!problem.empty()) {
        ReportDamage("part " + Number(part) + " " + problem);
        return false;
    }
    sectionStart = header == 2 ? begin - 1 : 0;
    sectionBytes = sectionRoom = header == 2 ? end - sectionStart : size;
    if (!state.PlaceFrom(sectionStart)) return false;
    state.StartChecksum();
    state.Hold();  // written only once the section proves sound
    return true;
}

void YencDecoder::DecodeDataLines() {
    trailer = {};
    std::string_view line;
    while (state.NextLine(line)) {
        if (line.empty()) continue;  // nothing to decode; the rest of the part still counts
        if (line[0] == '=' && line.starts_with(kYencEnd)) {
            trailer = line;
            return;
        }
        if (line.starts_with("..")) line.remove_prefix(1);  // NNTP dot stuffing
        char* out = state.Space(line.size() + kYencOutputSlack);
        const size_t decoded = decodeLine(line.data(), line.size(), out);
        // Bytes past the section's place are counted, never written.
        const size_t kept = static_cast<int64_t>(decoded) < sectionRoom ? decoded : static_cast<size_t>(sectionRoom);
        state.Commit(kept);
        sectionRoom -= static_cast<int64_t>(kept);
        partBytes += static_cast<int64_t>(decoded);
    }
}

void YencDecoder::CheckSection(int header) {
    const std::string problem = SectionProblem(header);
    if (!problem.empty()) {
        state.DropHeld();
        ReportDamage("part " + Number(part) + " " + problem);
        return;
    }
    state.KeepHeld();
    if (fileSize < 0) fileSize = size;
    Fill(sectionStart, sectionStart + sectionBytes);
}

// What is wrong with the section just decoded; empty when it is sound.
std::string YencDecoder::SectionProblem(int header) {
    if (trailer.empty()) return "ends without =yend";
    if (partBytes != sectionBytes)
        return "holds " + Number(partBytes) + " bytes where its header places " + Number(sectionBytes);
    int64_t announced = 0;
    const std::string_view sizeField = TrailerField(trailer, "size=");
    if (!sizeField.empty() && (!FieldNumber(sizeField, 10, announced) || announced != partBytes))
        return "holds " + Number(partBytes) + " bytes, its trailer says " + std::string(sizeField);
    // A single-part post's "crc32=" covers the whole file, which is this one section; a
    // multipart post's covers the whole file, not the part.
    std::string_view crcField = TrailerField(trailer, "pcrc32=");
    if (crcField.empty() && header == 1) crcField = TrailerField(trailer, "crc32=");
    uint32_t expected = 0;
    if (FieldNumber(crcField, 16, expected) && state.Checksum() != expected) {
        char actual[9];
        std::snprintf(actual, sizeof actual, "%08x", state.Checksum());
        return std::string("has the CRC ") + actual + ", its trailer says " + std::string(crcField);
    }
    return {};
}

void YencDecoder::Fill(int64_t from, int64_t to) {
    if (from >= to) return;
    // Join with a place that starts before and reaches `from`, then swallow those it reaches.
    auto at = filled.upper_bound(from);
    if (at != filled.begin() && std::prev(at)->second >= from) {
        --at;
        from = at->first;
        to = std::max(to, at->second);
    }
    while (at != filled.end() && at->first <= to) {
        to = std::max(to, at->second);
        at = filled.erase(at);
    }
    filled[from] = to;
}

bool YencDecoder::FileComplete() const {
    return fileSize >= 0 &&
           (fileSize == 0 || (filled.size() == 1 && filled.begin()->first == 0 && filled.begin()->second == fileSize));
}

void YencDecoder::BeforeClose() {
    if (fileSize >= 0) state.SizeOutput(fileSize);
}
