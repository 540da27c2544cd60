// The window's display-free work on large groups: Select All and Remove From List, the texts of
// one paint deep in a million-row group, and writing a selection as an NZB file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/BackgroundWork.h"
#include "nzb/NzbExport.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "support/LargeGroup.h"
#include "support/TempDataDir.h"
#include "window/ArticleListModel.h"
#include "window/ListTexts.h"
#include "window/RowRuns.h"

namespace {
std::shared_ptr<Group> OpenFilled(const std::string& name, const LargeGroupShape& shape) {
    auto group = std::make_shared<Group>();
    if (!group->Open(name) || FillLargeGroup(*group, shape) < 0) return nullptr;
    return group;
}

// Select All on 100,000 listed rows (99,000 files and 1,000 collapsed posts of five files, two
// articles each), then Remove From List: the rows and their articles deleted as the command does.
void BM_SelectAllRemove(benchmark::State& state) {
    TempDataDir dir;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto group = OpenFilled("alt.binaries.remove" + std::to_string(round++),
                                {.loneFiles = 99'000, .posts = 1'000, .filesPerPost = 5, .partsPerFile = 2});
        if (!group || group->Count() != 100'000) {
            state.SkipWithError("cannot fill the group");
            return;
        }
        state.ResumeTiming();
        RowRuns all;
        all.AddRun(0, group->Count());
        group->DeleteListed(all.Runs());
        state.PauseTiming();
        if (group->Count() != 0) state.SkipWithError("rows were left");
        group->Close();
        OpenGroups().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllRemove)->Unit(benchmark::kMillisecond)->Iterations(3);

// A million-row newsgroup, made once for the benchmarks that read it.
class MillionRows {
public:
    MillionRows() {
        group = OpenFilled("alt.binaries.million", {.loneFiles = 990'000, .posts = 10'000, .filesPerPost = 5});
    }
    ~MillionRows() { OpenGroups().Clear(); }
    TempDataDir dir;
    std::shared_ptr<Group> group;
};

MillionRows& Million() {
    static MillionRows rows;
    return rows;
}

constexpr int64_t kPaintRow = 900'000;
constexpr int64_t kPaintRows = 50;

// The texts (six cells and the look of each row) of a paint of 50 rows at row 900,000, from the
// row cache that the paint's cache hint filled.
void BM_RowTexts(benchmark::State& state) {
    auto& million = Million();
    if (!million.group || million.group->Count() != 1'000'000) {
        state.SkipWithError("cannot fill the group");
        return;
    }
    BackgroundWork work;
    ArticleListModel model(work);
    model.Show(million.group);
    model.Refresh();
    model.CacheHint(kPaintRow, kPaintRow + kPaintRows - 1);
    size_t characters = 0;
    for (auto _ : state) {
        for (int64_t row = kPaintRow; row < kPaintRow + kPaintRows; ++row) {
            for (int column = 0; column < kArticleColumns; ++column) characters += model.CellText(row, column).size();
            benchmark::DoNotOptimize(model.Look(row));
        }
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(state.iterations() * kPaintRows);
}
BENCHMARK(BM_RowTexts)->Unit(benchmark::kMillisecond);

// The cache hint itself: the page of 50 rows at row 900,000 read with one query.
void BM_PrefetchDeepPage(benchmark::State& state) {
    auto& million = Million();
    if (!million.group) {
        state.SkipWithError("cannot fill the group");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(million.group->Prefetch(kPaintRow, kPaintRows));
}
BENCHMARK(BM_PrefetchDeepPage)->Unit(benchmark::kMillisecond);

// Counting the listed rows of the million, as a refresh does.
void BM_CountMillion(benchmark::State& state) {
    auto& million = Million();
    if (!million.group) {
        state.SkipWithError("cannot fill the group");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(million.group->Count());
}
BENCHMARK(BM_CountMillion)->Unit(benchmark::kMillisecond);

// Save Selection as NZB file: 100 selected files of 100 segments each (10,000 segments), their
// parts read, the document built and the file written.
void BM_ExportNzb(benchmark::State& state) {
    TempDataDir dir;
    auto group = OpenFilled("alt.binaries.export", {.loneFiles = 100, .partsPerFile = 100});
    if (!group) {
        state.SkipWithError("cannot fill the group");
        return;
    }
    RowRuns all;
    all.AddRun(0, group->Count());
    const std::vector<Attachment> rows = ReadRows(*group, all);
    const std::string path = dir.root() + "/selection.nzb";
    for (auto _ : state) {
        std::string error;
        if (!NzbExport::Save(*group, rows, path, error)) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_ExportNzb)->Unit(benchmark::kMillisecond);
}  // namespace
