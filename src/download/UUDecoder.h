#pragma once
// UUencode: finds a "begin <octal mode> <name>" line in the first part, names the output from
// it, and decodes the data lines after it; later parts are decoded from their first line.
// Lines of text between the data (signatures, "end") are recognised by their lower-case
// letters and skipped.
#include <cstdint>
#include <string_view>

#include "download/Decoder.h"

class UUDecoder : public Decoder {
public:
    explicit UUDecoder(DecoderSetup setup) : Decoder(std::move(setup)) {}
    const char* EncodingName() const override { return "UUencode"; }

    // Decodes data lines from the current line to the end of the part, to a line holding only
    // a grave accent, or to a further "begin" line.
    void UUDecodeBody();
    // True when the line is a "begin" line; name is then the file name it gives, from the
    // first character of the name on, blanks included.
    static bool IsBeginLine(std::string_view line, std::string_view& name);

protected:
    int FirstPart(const PartLines& lines) override;
    void LaterPart(const PartLines& lines) override {
        state.StartPart(lines);
        UUDecodeBody();
    }

private:
    void DecodeLine(std::string_view line);

    int32_t standardLength = 0;  // length of the first data line
    bool firstLine = true;
};
