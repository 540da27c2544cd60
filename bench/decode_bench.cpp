// Decoder throughput on whole parts as a news server sends them (CR LF lines, dot-stuffed
// where the encoder's output begins a line with '.'), on one core. Figures are bytes of
// received text per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "download/Base64Decoder.h"
#include "download/OutputFile.h"
#include "download/PartLines.h"
#include "download/UUDecoder.h"
#include "download/YencDecoder.h"
#include "download/YencLineDecoder.h"

namespace {
constexpr size_t kPartBytes = 750 * 1000;

std::string RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The body as received: dot stuffing and CR LF.
std::string Received(const std::vector<std::string>& lines) {
    std::string body;
    for (const auto& line : lines) {
        if (!line.empty() && line[0] == '.') body += '.';
        body += line;
        body += "\r\n";
    }
    return body;
}

std::vector<std::string> YencPartLines(const std::string& data) {
    std::vector<std::string> lines = {"=ybegin part=2 total=9 line=128 size=9000000 name=bench.bin",
                                      "=ypart begin=750001 end=1500000", ""};
    for (unsigned char byte : data) {
        const unsigned char encoded = static_cast<unsigned char>(byte + 42);
        if (encoded == 0 || encoded == '\n' || encoded == '\r' || encoded == '=') {
            lines.back() += '=';
            lines.back() += static_cast<char>(encoded + 64);
        } else {
            lines.back() += static_cast<char>(encoded);
        }
        if (lines.back().size() >= 128) lines.emplace_back();
    }
    lines.push_back("=yend size=750000 part=2 pcrc32=00000000");
    return lines;
}

std::vector<std::string> UUPartLines(const std::string& data) {
    auto character = [](unsigned value) { return value == 0 ? '`' : static_cast<char>(value + 32); };
    std::vector<std::string> lines;
    for (size_t at = 0; at < data.size(); at += 45) {
        const std::string chunk = data.substr(at, 45);
        std::string line(1, character(static_cast<unsigned>(chunk.size())));
        for (size_t i = 0; i < chunk.size(); i += 3) {
            unsigned group = 0;
            for (size_t k = 0; k < 3; ++k)
                group = group << 8 | (i + k < chunk.size() ? static_cast<unsigned char>(chunk[i + k]) : 0u);
            for (int shift = 18; shift >= 0; shift -= 6) line += character((group >> shift) & 63);
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Base64PartLines(const std::string& data) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::string> lines(1);
    for (size_t i = 0; i + 3 <= data.size(); i += 3) {
        const unsigned group = static_cast<unsigned char>(data[i]) << 16 | static_cast<unsigned char>(data[i + 1]) << 8 |
                               static_cast<unsigned char>(data[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) lines.back() += kAlphabet[(group >> shift) & 63];
        if (lines.back().size() >= 76) lines.emplace_back();
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// Takes the bytes and forgets them: the decoders alone are measured.
class NullSink : public ByteSink {
public:
    bool Write(std::string_view bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        return true;
    }
    bool Close() override { return true; }
    std::string ErrorText() const override { return {}; }
};

DecoderSetup NullSetup() {
    DecoderSetup setup = DecoderSetup::ForAttachment("bench", "/tmp/", {});
    setup.openCallback = [](std::string&, std::string&) -> std::unique_ptr<ByteSink> {
        return std::make_unique<NullSink>();
    };
    return setup;
}

// Decodes the same received part over and over as a later part of one attachment.
template <class DecoderType>
void DecodeParts(benchmark::State& state, const std::vector<std::string>& firstPart,
                 const std::vector<std::string>& lines) {
    const std::string body = Received(lines);
    PartLines part, first;
    part.AssignText(body);
    first.AssignText(Received(firstPart));
    DecoderType decoder(NullSetup());
    if (decoder.DecodeFirstPart(first) == 0) state.SkipWithError("first part not recognised");
    for (auto _ : state) benchmark::DoNotOptimize(decoder.DecodePart(part));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_YencDecode(benchmark::State& state) {
    const auto lines = YencPartLines(RandomBytes(kPartBytes, 1));
    DecodeParts<YencDecoder>(state, lines, lines);
}
BENCHMARK(BM_YencDecode);

void BM_UUDecode(benchmark::State& state) {
    const auto lines = UUPartLines(RandomBytes(kPartBytes, 2));
    std::vector<std::string> first = {"begin 644 bench.bin"};
    first.insert(first.end(), lines.begin(), lines.begin() + 10);
    DecodeParts<UUDecoder>(state, first, lines);
}
BENCHMARK(BM_UUDecode);

void BM_Base64Decode(benchmark::State& state) {
    const auto lines = Base64PartLines(RandomBytes(kPartBytes, 3));
    std::vector<std::string> first = {"Content-Type: application/octet-stream; name=\"bench.bin\"",
                                      "Content-Transfer-Encoding: base64", ""};
    first.insert(first.end(), lines.begin(), lines.begin() + 10);
    DecodeParts<Base64Decoder>(state, first, lines);
}
BENCHMARK(BM_Base64Decode);

// The yEnc line loop alone, for each path this CPU runs (the decoder uses the last one).
void BM_YencLine(benchmark::State& state, YencLineKernel decode) {
    PartLines part;
    part.AssignText(Received(YencPartLines(RandomBytes(kPartBytes, 4))));
    std::string out(256 + kYencOutputSlack, '\0');
    for (auto _ : state)
        for (std::string_view line : part) benchmark::DoNotOptimize(decode(line.data(), line.size(), out.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * part.TextBytes()));
}

// The yEnc header trial on a first part of 10,000 lines that are not yEnc.
void BM_YencHeaderProbe(benchmark::State& state) {
    std::vector<std::string> lines = UUPartLines(RandomBytes(45 * 9990, 5));
    lines.insert(lines.begin(), {"From: someone", "Subject: not yEnc", "", "begin 644 x.bin"});
    lines.resize(10000, "=yend but no header");
    PartLines part;
    part.AssignText(Received(lines));
    for (auto _ : state) {
        YencDecoder decoder(NullSetup());
        benchmark::DoNotOptimize(decoder.DecodeFirstPart(part));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * part.size()));
}
BENCHMARK(BM_YencHeaderProbe)->Unit(benchmark::kMicrosecond);

// A received part split into lines, yEnc-decoded and written to a file; the file is replaced
// every 64 parts (48 MB) so the disk does not fill.
void BM_PartPipeline(benchmark::State& state) {
    const std::string body = Received(YencPartLines(RandomBytes(kPartBytes, 6)));
    const std::string dir = std::filesystem::temp_directory_path() / ("decode_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    PartLines part;
    std::unique_ptr<YencDecoder> decoder;
    int partsInFile = 0;
    for (auto _ : state) {
        if (!decoder || partsInFile == 64) {
            if (decoder && !decoder->Finish()) state.SkipWithError("write failed");
            std::filesystem::remove(dir + "/bench.bin");
            decoder = std::make_unique<YencDecoder>(DecoderSetup::ForAttachment("bench", dir + "/", {}));
            partsInFile = 0;
        }
        part.AssignText(body);
        if (partsInFile++ == 0 ? decoder->DecodeFirstPart(part) == 0 : !decoder->DecodePart(part))
            state.SkipWithError("decoding failed");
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
