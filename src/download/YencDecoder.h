#pragma once
// yEnc: finds an "=ybegin" header (with "=ypart" for multipart posts) in a part's lines, names
// the output from its "name=", and decodes the data lines up to "=yend". Sections are appended
// to the one output file in the order the parts arrive; offsets, sizes and CRCs in the
// headers are read but not checked.
#include <cstdint>
#include <string_view>

#include "download/Decoder.h"
#include "download/YencLineDecoder.h"

class YencDecoder : public Decoder {
public:
    explicit YencDecoder(DecoderSetup setup);
    const char* EncodingName() const override { return "yEnc"; }

    // Decodes every section of a part, and returns the number of sections decoded into the
    // file so far over all parts; 0 means nothing was decoded.
    int YDecode(const PartLines& lines);
    // Looks for the next header in the rest of the lines: 0 none, 1 a single-part header,
    // 2 a multipart header followed by its "=ypart" line.
    int YFindHeader();

protected:
    int FirstPart(const PartLines& lines) override { return YDecode(lines); }
    void LaterPart(const PartLines& lines) override { YDecode(lines); }

private:
    bool MatchMultipartHeader(std::string_view line);
    bool MatchSinglePartHeader(std::string_view line);
    void NameFromHeader(std::string_view line);
    void DecodeDataLines();

    YencLineKernel decodeLine;
    int64_t partBytes = 0;   // bytes decoded in the current section
    int64_t partsDone = 0;   // sections decoded into this file
    int64_t totalBytes = 0;  // bytes of all finished sections
    // As the headers give them.
    int64_t part = 0, lineLength = 0, size = 0, begin = 0, end = 0, total = 0;
};
