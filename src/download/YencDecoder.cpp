#include "download/YencDecoder.h"

#include "download/FormatScan.h"

namespace {
constexpr std::string_view kBegin = "=ybegin";
constexpr std::string_view kEnd = "=yend";
constexpr std::string_view kName = "name=";
}  // namespace

YencDecoder::YencDecoder(DecoderSetup setup) : Decoder(std::move(setup)), decodeLine(YencLineDecoder()) {}

// The multipart header forms, tried in this order. A form matches when all its numbers were
// read; the text after the last number is not compared, so the fourth form also matches
// without its line length.
bool YencDecoder::MatchMultipartHeader(std::string_view line) {
    if (!line.starts_with(kBegin)) return false;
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
    if (!line.starts_with(kBegin)) return false;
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
        DecodeDataLines();
        totalBytes += partBytes;
        ++partsDone;
        partBytes = 0;
        // After a multipart header another section may follow in the same lines.
        if (header != 2) return static_cast<int>(partsDone);
    }
}

void YencDecoder::DecodeDataLines() {
    std::string_view line;
    while (state.NextLine(line)) {
        if (line.empty()) continue;  // nothing to decode; the rest of the part still counts
        if (line[0] == '=' && line.starts_with(kEnd)) return;
        if (line.starts_with("..")) line.remove_prefix(1);  // NNTP dot stuffing
        char* out = state.Space(line.size() + kYencOutputSlack);
        const size_t decoded = decodeLine(line.data(), line.size(), out);
        state.Commit(decoded);
        partBytes += static_cast<int64_t>(decoded);
    }
}
