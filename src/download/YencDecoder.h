#pragma once
// yEnc: finds an "=ybegin" header (with "=ypart" for multipart posts) in a part's lines, names
// the output from its "name=", and decodes the data lines up to "=yend".
//
// Each section is written where it belongs in the file: a multipart section from its "=ypart
// begin=" to its "end=", a single-part post from the start, so that a part that never arrives
// leaves a gap of its own length instead of shifting every byte after it. The file ends with
// the size the headers announce ("=ybegin size=", at most DecoderSetup::maxFileBytes).
//
// Each section is checked: its length against its place and the trailer's "size=", and its
// CRC-32 against the trailer's "pcrc32=" (a single-part post's "crc32=") when it has one. A
// section that fails, ends without "=yend", or does not fit the file, and a later part without
// any section, make the part damaged (Decoder::PartDamaged); a damaged section is held back and
// never written. The sound sections' places tell whether the file is complete (FileComplete).
#include <cstdint>
#include <map>
#include <string>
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

    bool FileComplete() const override;

protected:
    int FirstPart(const PartLines& lines) override { return YDecode(lines); }
    void LaterPart(const PartLines& lines) override;
    // Gives the file the size the headers announced.
    void BeforeClose() override;

private:
    bool MatchMultipartHeader(std::string_view line);
    bool MatchSinglePartHeader(std::string_view line);
    void NameFromHeader(std::string_view line);
    // Decides where the section just found goes. False when it has no place in the file (a
    // damaged part): its bytes are then decoded but not written.
    bool PlaceSection(int header);
    void DecodeDataLines();
    // Compares the section with its trailer once its data lines are decoded: a sound one is
    // written and its place counted as filled, a damaged one dropped and reported.
    void CheckSection(int header);
    std::string SectionProblem(int header);
    void Fill(int64_t from, int64_t to);

    YencLineKernel decodeLine;
    int64_t partBytes = 0;   // bytes decoded in the current section
    int64_t partsDone = 0;   // sections decoded into this file
    int64_t totalBytes = 0;  // bytes of all finished sections
    // As the headers give them.
    int64_t part = 0, lineLength = 0, size = 0, begin = 0, end = 0, total = 0;

    int64_t fileSize = -1;      // the size announced by the first sound section; -1 until then
    int64_t sectionBytes = 0;   // what the current section's place holds
    int64_t sectionRoom = 0;    // bytes of that place not yet filled
    std::string_view trailer;   // the current section's "=yend" line; empty when it had none
    int64_t sectionStart = 0;   // where the current section goes
    // The places sound sections filled, joined where they meet: start -> end (exclusive).
    std::map<int64_t, int64_t> filled;
};
