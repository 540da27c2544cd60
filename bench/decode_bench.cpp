// Decoder throughput on whole parts as a news server sends them (CR LF lines, dot-stuffed
// where the encoder's output begins a line with '.'), on one core. Figures are bytes of
// received text per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "download/Base64Decoder.h"
#include "download/PartLines.h"
#include "download/UUDecoder.h"
#include "download/YencDecoder.h"
#include "download/YencLineDecoder.h"
#include "net/sockbuf.h"
#include "support/OutputFileOpener.h"
#include "support/SampleEncoders.h"

namespace {
constexpr size_t kPartBytes = 750 * 1000;

constexpr size_t kPartsInFile = 64;

// The body of a later yEnc part as a poster writes it, with its size and CRC, the second of a
// file of kPartsInFile parts.
std::vector<std::string> YencPart(const std::string& data) {
    return ::YencPart(data, "bench.bin", 2, kPartsInFile, kPartsInFile * kPartBytes, kPartBytes);
}

// Takes the bytes and forgets them: the decoders alone are measured.
class NullSink : public ByteSink {
public:
    bool Write(std::string_view bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        return true;
    }
    bool WriteAt(int64_t, std::string_view bytes) override { return Write(bytes); }
    bool Resize(int64_t) override { return true; }
    bool Close() override { return true; }
    std::string ErrorText() const override { return {}; }
};

DecoderSetup NullSetup() {
    return DecoderSetup::ForAttachment("bench", "/tmp/", false, [](std::string&, std::string&) -> std::unique_ptr<ByteSink> {
        return std::make_unique<NullSink>();
    });
}

// Decodes the same received part over and over as a later part of one attachment.
template <class DecoderType>
void DecodeParts(benchmark::State& state, const std::vector<std::string>& firstPart,
                 const std::vector<std::string>& lines) {
    const std::string body = ServerText(lines);
    PartLines part, first;
    part.AssignText(body);
    first.AssignText(ServerText(firstPart));
    DecoderType decoder(NullSetup());
    if (decoder.DecodeFirstPart(first) == 0) state.SkipWithError("first part not recognised");
    for (auto _ : state) benchmark::DoNotOptimize(decoder.DecodePart(part));
    if (decoder.PartDamaged()) state.SkipWithError("part damaged");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_YencDecode(benchmark::State& state) {
    const auto lines = YencPart(RandomBytes(kPartBytes, 1));
    DecodeParts<YencDecoder>(state, lines, lines);
}
BENCHMARK(BM_YencDecode);

void BM_UUDecode(benchmark::State& state) {
    const auto lines = UULines(RandomBytes(kPartBytes, 2));
    std::vector<std::string> first = {"begin 644 bench.bin"};
    first.insert(first.end(), lines.begin(), lines.begin() + 10);
    DecodeParts<UUDecoder>(state, first, lines);
}
BENCHMARK(BM_UUDecode);

void BM_Base64Decode(benchmark::State& state) {
    const auto lines = Base64Lines(RandomBytes(kPartBytes, 3));
    std::vector<std::string> first = {"Content-Type: application/octet-stream; name=\"bench.bin\"",
                                      "Content-Transfer-Encoding: base64", ""};
    first.insert(first.end(), lines.begin(), lines.begin() + 10);
    DecodeParts<Base64Decoder>(state, first, lines);
}
BENCHMARK(BM_Base64Decode);

// The yEnc line loop alone, for each path this CPU runs (the decoder uses the last one).
void BM_YencLine(benchmark::State& state, YencLineKernel decode) {
    PartLines part;
    part.AssignText(ServerText(YencPart(RandomBytes(kPartBytes, 4))));
    std::string out(256 + kYencOutputSlack, '\0');
    for (auto _ : state)
        for (std::string_view line : part) benchmark::DoNotOptimize(decode(line.data(), line.size(), out.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * part.TextBytes()));
}

// The yEnc header trial on a first part of 10,000 lines that are not yEnc.
void BM_YencHeaderProbe(benchmark::State& state) {
    std::vector<std::string> lines = UULines(RandomBytes(45 * 9990, 5));
    lines.insert(lines.begin(), {"From: someone", "Subject: not yEnc", "", "begin 644 x.bin"});
    lines.resize(10000, "=yend but no header");
    PartLines part;
    part.AssignText(ServerText(lines));
    for (auto _ : state) {
        YencDecoder decoder(NullSetup());
        benchmark::DoNotOptimize(decoder.DecodeFirstPart(part));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * part.size()));
}
BENCHMARK(BM_YencHeaderProbe)->Unit(benchmark::kMicrosecond);

// A received part taken in as the reader takes it (64 KB at a time, indexed into lines),
// yEnc-decoded, checked and written to a file at its place, as the parts of a download arrive
// one after the other; the file is replaced every 64 parts (48 MB) so the disk does not fill.
// One received text serves every part: its "=ypart" line is rewritten in place (fixed-width
// numbers) to give each its own place.
void BM_PartPipeline(benchmark::State& state) {
    std::vector<std::string> lines = YencPart(RandomBytes(kPartBytes, 6));
    lines[1] = "=ypart begin=" + std::string(12, '0') + " end=" + std::string(12, '0');
    std::string body = ServerText(lines) + ".\r\n";
    const size_t numbers = body.find("=ypart begin=") + 13;
    auto place = [&](size_t part) {
        char text[32];
        std::snprintf(text, sizeof text, "%012zu end=%012zu", part * kPartBytes + 1, (part + 1) * kPartBytes);
        body.replace(numbers, std::strlen(text), text);
    };
    const std::string dir = std::filesystem::temp_directory_path() / ("decode_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    LineBlock received;
    PartLines part;
    std::unique_ptr<YencDecoder> decoder;
    size_t partsInFile = 0;
    for (auto _ : state) {
        if (!decoder || partsInFile == kPartsInFile) {
            if (decoder && (!decoder->FileComplete() || !decoder->Finish())) state.SkipWithError("file incomplete");
            std::filesystem::remove(dir + "/bench.bin");
            decoder =
                std::make_unique<YencDecoder>(DecoderSetup::ForAttachment("bench", dir + "/", false, OutputFileOpener()));
            partsInFile = 0;
        }
        place(partsInFile);
        received.Clear();
        bool ended = false;
        for (size_t at = 0; !ended && at < body.size(); at += sockbuf::kGetSize)
            received.Append(std::string_view(body).substr(at, sockbuf::kGetSize), ended);
        part.AssignBlock(received);
        if (partsInFile++ == 0 ? decoder->DecodeFirstPart(part) == 0 : !decoder->DecodePart(part))
            state.SkipWithError("decoding failed");
        if (decoder->PartDamaged()) state.SkipWithError("part damaged");
    }
    if (decoder) decoder->Finish();
    std::filesystem::remove_all(dir);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PartPipeline);

const bool kLineBenchmarksRegistered = [] {
    for (const auto& kernel : YencKernels())
        if (kernel.supported())
            benchmark::RegisterBenchmark((std::string("BM_YencLine/") + kernel.name).c_str(), BM_YencLine,
                                         kernel.decode);
    return true;
}();
}  // namespace
