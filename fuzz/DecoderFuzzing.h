#pragma once
// Shared by the decoder fuzz targets: the input is split into parts at each form feed, fed to
// one decoder as the parts of one attachment, and the bytes are kept in memory. Whatever the
// headers say, nothing may be placed or sized beyond the largest file the decoder is allowed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "download/DecoderState.h"
#include "download/PartLines.h"

inline constexpr int64_t kFuzzMaxFileBytes = 1 << 20;

class MemorySink : public ByteSink {
public:
    // Appended bytes (UUencode, base64): as many as the input makes.
    bool Write(std::string_view bytes) override {
        file.append(bytes);
        return true;
    }
    bool WriteAt(int64_t offset, std::string_view bytes) override {
        if (offset < 0 || offset + static_cast<int64_t>(bytes.size()) > kFuzzMaxFileBytes) std::abort();
        if (file.size() < offset + bytes.size()) file.resize(static_cast<size_t>(offset) + bytes.size());
        file.replace(static_cast<size_t>(offset), bytes.size(), bytes);
        return true;
    }
    bool Resize(int64_t size) override {
        if (size < 0 || size > kFuzzMaxFileBytes) std::abort();
        file.resize(static_cast<size_t>(size));
        return true;
    }
    bool Close() override { return true; }
    std::string ErrorText() const override { return {}; }

private:
    std::string file;
};

template <class DecoderType>
void FuzzDecoder(const uint8_t* data, size_t size) {
    DecoderSetup setup = DecoderSetup::ForAttachment(
        "fuzz subject", "/nonexistent/", false,
        [](std::string&, std::string&) -> std::unique_ptr<ByteSink> { return std::make_unique<MemorySink>(); });
    setup.maxFileBytes = kFuzzMaxFileBytes;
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
