// Micro-benchmarks of the scan's per-line work: the regular-expression engine, the header
// filter and the parsing of overview lines. Figures are per second on one core
// (items_per_second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scan/HeaderFilter.h"
#include "scan/OverviewLine.h"
#include "scan/RegExp.h"
#include "support/OverviewGenerator.h"

namespace {

// Subjects and posters as binary groups carry them, built from pieces by a fixed pseudo-random
// sequence and cut or padded to the given length.
class SampleHeaders {
public:
    explicit SampleHeaders(uint32_t seed) : state(seed) {}

    std::string Subject(size_t length) {
        static const char* const pieces[] = {
            "[12345]-[FULL]-", "[#a.b.teevee@EFNet]-", "[ Some.Show.S01E05.720p.HDTV.x264-GRP ]-", "[03/42] - ",
            "\"some.show.part03.rar\" ", "yEnc ", "Holiday Pictures ", "\"IMG_2041.jpg\" ", "Linux.ISO.Collection ",
            "Documentary.2019.1080p.WEB.h264 ", "\"album.cd1.par2\" ", "(1/50)", "[REQ] ", "Various - Hits ",
        };
        return Build(pieces, std::size(pieces), length);
    }

    std::string Poster(size_t length) {
        static const char* const pieces[] = {
            "Poster Name ", "<poster@example.com> ", "Anonymous ", "<nobody@news.example.net> ", "Uploader ",
            "(Binary Bot) ", "fred ", "<fred@example.org> ",
        };
        return Build(pieces, std::size(pieces), length);
    }

private:
    std::string Build(const char* const* pieces, size_t count, size_t length) {
        std::string text;
        while (text.size() < length) text += pieces[Next() % count];
        text.resize(length);
        return text;
    }
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t state;
};

std::vector<std::string> Subjects(size_t count, size_t length, bool lowerCase) {
    SampleHeaders headers(7);
    std::vector<std::string> subjects;
    for (size_t i = 0; i < count; ++i) {
        std::string subject = headers.Subject(length);
        if (lowerCase)
            for (char& c : subject) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        subjects.push_back(std::move(subject));
    }
    return subjects;
}

// --- regular-expression engine ---

void MatchEach(benchmark::State& state, const char* pattern) {
    const auto subjects = Subjects(1024, 100, true);
    const auto regex = RegCompile(pattern);
    if (!regex) {
        state.SkipWithError("the pattern does not compile");
        return;
    }
    size_t next = 0;
    int64_t matches = 0;
    for (auto _ : state) {
        matches += RegExecute(regex.get(), subjects[next].c_str());
        next = (next + 1) % subjects.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matched"] = benchmark::Counter(static_cast<double>(matches) / static_cast<double>(state.iterations()));
}

// A pattern with a first byte: only positions holding that byte are tried.
void BM_RegexFirstByte(benchmark::State& state) { MatchEach(state, "s([0-9]+)e([0-9]+)"); }
BENCHMARK(BM_RegexFirstByte);

// A pattern that can start anywhere and backtracks over two greedy loops.
void BM_RegexDotStar(benchmark::State& state) { MatchEach(state, ".*x.*y"); }
BENCHMARK(BM_RegexDotStar);

// --- header filter ---

void BM_FilterWords(benchmark::State& state) {
    SampleHeaders headers(11);
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < 1024; ++i) lines.emplace_back(headers.Subject(80), headers.Poster(80));
    HeaderFilter filter;
    filter.Prepare(1, "mp3, flac, xvid, divx, dvdrip, ac3, sample, password, spam, jpg", 0, 0);
    size_t next = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        kept += filter.Passes(lines[next].first, lines[next].second);
        next = (next + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["kept"] = benchmark::Counter(static_cast<double>(kept) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FilterWords);

// --- overview lines ---

// One overview line parsed whole (fields, date, part numbers), filter off, nothing stored: the
// scan's work per line apart from reading and storing.
void BM_ParseOverviewLine(benchmark::State& state) {
    const OverviewGenerator generator(1, 4096);
    std::vector<std::string> lines(static_cast<size_t>(generator.Count()));
    for (size_t i = 0; i < lines.size(); ++i) generator.Line(static_cast<int64_t>(i) + 1, lines[i]);
    OverviewLine record;
    size_t next = 0;
    int64_t parts = 0;
    for (auto _ : state) {
        ParseOverviewLine(lines[next], record, nullptr);
        parts += record.part;
        benchmark::DoNotOptimize(record);
        next = next + 1 == lines.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(parts);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseOverviewLine);

}  // namespace
