#pragma once
// Shared by the decoder fuzz targets: the input is split into parts at each form feed, fed to
// one decoder as the parts of one attachment, and the bytes are kept in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "download/DecoderState.h"
#include "download/PartLines.h"

class MemorySink : public ByteSink {
public:
    bool Write(std::string_view bytes) override {
        written += bytes.size();
        return true;
    }
    bool Close() override { return true; }
    std::string ErrorText() const override { return {}; }

private:
    size_t written = 0;
};

template <class DecoderType>
void FuzzDecoder(const uint8_t* data, size_t size) {
    DecoderSetup setup = DecoderSetup::ForAttachment(
        "fuzz subject", "/nonexistent/", false,
        [](std::string&, std::string&) -> std::unique_ptr<ByteSink> { return std::make_unique<MemorySink>(); });
    DecoderType decoder(setup);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    PartLines part;
    bool first = true;
    size_t at = 0;
    while (at <= input.size()) {
        const size_t end = std::min(input.find('\f', at), input.size());
        part.AssignText(input.substr(at, end - at));
        if (first)
            decoder.DecodeFirstPart(part);
        else
            decoder.DecodePart(part);
        first = false;
        at = end + 1;
    }
    decoder.Finish();
}
