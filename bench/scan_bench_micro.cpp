// Micro-benchmarks of the scan's per-line work: the header filter and the parsing of overview
// lines (the regular-expression engine has regex_bench). Figures are per second on one core
// (items_per_second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scan/HeaderFilter.h"
#include "scan/OverviewLine.h"
#include "support/OverviewGenerator.h"
#include "support/SampleHeaders.h"

namespace {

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
