// The regular-expression engine on its own: the patterns users give the header filter and Find,
// matched against lower-cased subjects as those two match them, and hostile patterns whose
// backtracking must stay bounded however long the subject. Figures are subjects per second on
// one core (items_per_second); "matched" is the share of subjects matched.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scan/RegExp.h"
#include "support/SampleHeaders.h"

namespace {

void MatchEach(benchmark::State& state, const char* pattern, size_t subjectLength) {
    const auto subjects = SampleSubjects(1024, subjectLength, true);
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

// --- ordinary patterns on 100-byte subjects ---

void BM_Ordinary(benchmark::State& state, const char* pattern) { MatchEach(state, pattern, 100); }
// A literal: a first byte and a must string.
BENCHMARK_CAPTURE(BM_Ordinary, literal, "yenc");
// Anchored at the start.
BENCHMARK_CAPTURE(BM_Ordinary, anchored, "^\\[req\\]");
// A first byte, then sets repeated.
BENCHMARK_CAPTURE(BM_Ordinary, first_byte, "s([0-9]+)e([0-9]+)");
// Any start position, two greedy loops to backtrack over.
BENCHMARK_CAPTURE(BM_Ordinary, dot_star, ".*x.*y");
// Alternatives in a group at any position.
BENCHMARK_CAPTURE(BM_Ordinary, alternatives, "\\.(rar|r[0-9][0-9]|par2|nzb)\"");
// Two branches, each a loop between literals.
BENCHMARK_CAPTURE(BM_Ordinary, branches, "720p.*x264|1080p.*h264");
// A set loop that starts anywhere.
BENCHMARK_CAPTURE(BM_Ordinary, set_loop, "[0-9]+/[0-9]+");
// Nothing on the subjects matches, and no literal stands to rule them out at once.
BENCHMARK_CAPTURE(BM_Ordinary, no_match, "[#@]x[0-9]*[!?]");

// --- the same on 1000-byte subjects ---

void BM_OrdinaryLong(benchmark::State& state, const char* pattern) { MatchEach(state, pattern, 1000); }
BENCHMARK_CAPTURE(BM_OrdinaryLong, dot_star, ".*x.*y");
BENCHMARK_CAPTURE(BM_OrdinaryLong, set_loop, "[0-9]+/[0-9]+");
BENCHMARK_CAPTURE(BM_OrdinaryLong, no_match, "[#@]x[0-9]*[!?]");

// --- hostile patterns: nested loops over a subject that never matches ---

void BM_Hostile(benchmark::State& state, const char* pattern) {
    MatchEach(state, pattern, static_cast<size_t>(state.range(0)));
}
// Each loop can end anywhere, and nothing after them is ever there.
BENCHMARK_CAPTURE(BM_Hostile, three_dot_stars, "(.*)(.*)(.*)[=]")->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Hostile, nine_dot_stars, "(.*)(.*)(.*)(.*)(.*)(.*)(.*)(.*)(.*)[=]")
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond);
// The same with set loops, whose runs the matcher must measure.
BENCHMARK_CAPTURE(BM_Hostile, three_set_stars, "([^=]*)([^=]*)([^=]*)[=]")->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);
// A loop of alternatives that split a run in many ways.
BENCHMARK_CAPTURE(BM_Hostile, split_runs, "( |  |[a-z]|[a-z][a-z])*[=]")->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
