#pragma once
// Base64 (the MIME alphabet): finds the MIME header lines of the first part ("base64" and a
// quoted name=), names the output from the name, and decodes the lines after the first empty
// line; later parts are decoded whole. Lines are judged by their length against the first
// data line: full lines are decoded at once, and a shorter line is kept back as the probable
// last line, decoded when the file is finished if nothing was decoded after it.
#include <cstdint>
#include <string>
#include <string_view>

#include "download/Decoder.h"

class Base64Decoder : public Decoder {
public:
    explicit Base64Decoder(DecoderSetup setup) : Decoder(std::move(setup)) {}
    const char* EncodingName() const override { return "base64"; }

    // Looks for the header in the rest of the lines and names the output. True when it was
    // found; the lines after it (past the first empty line) are data.
    bool Base64FindHeader();
    // Decodes the lines from the current one to the end of the part.
    void Base64DecodeLines();

protected:
    int FirstPart(const PartLines& lines) override;
    void LaterPart(const PartLines& lines) override {
        state.StartPart(lines);
        Base64DecodeLines();
    }
    // Decodes the kept last line when nothing was decoded after it.
    void BeforeClose() override;

private:
    // The pending group of a decoding run: its value so far and how many characters it holds.
    struct Group {
        uint32_t value = 0;
        int count = 0;
    };
    // Decodes characters until the end of the text or a '='; true when it stopped at a '='.
    bool DecodeText(std::string_view text, Group& group);
    // Decodes a line of whole groups in one pass; false (nothing written) when it holds a
    // character outside the alphabet.
    bool DecodeWholeGroups(std::string_view line);

    bool firstLine = true;
    int32_t standardLength = 0;  // length of the first data line
    int64_t lastGood = 0;        // number of the last line decoded
    int64_t lastBad = 0;         // number of the last line not decoded for its length
    int64_t lineCounter = 0;     // data lines seen over all parts
    std::string lastLine;        // the last short line kept back
};
