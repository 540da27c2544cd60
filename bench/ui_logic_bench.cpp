// Display-free logic behind the window, measured without a display: Find/Filter over a shown
// group; Select All and Remove From List, the texts of one paint deep in a million-row group,
// following a kept selection there, and writing a selection as an NZB file.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/BackgroundWork.h"
#include "dialogs/RunFind.h"
#include "nzb/NzbExport.h"
#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"
#include "support/LargeGroup.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"
#include "window/ArticleListModel.h"
#include "window/KeptSelection.h"
#include "window/ListTexts.h"
#include "window/RowRuns.h"

// Each group of benchmarks keeps its data folder (TempDataDir, which points XDG_DATA_HOME at it)
// for the rest of the run once made; they run in the order of this file, one group after the other.

// ---- Find/Filter: RunFind over a shown group of 200,000 rows ------------------------------------
namespace find_bench {

constexpr int64_t kShownRows = 200'000;

// The rows of a binaries group after a scan: shows and films, half of them 720p and half 1080p,
// each with its poster.
Attachment ScannedRow(int64_t i) {
    static const char* const kNames[] = {"Some.Show", "Other.Series", "A.Film.2019", "Documentary.Night", "Cartoons"};
    char subject[160];
    std::snprintf(subject, sizeof subject,
                  "[%03lld/%03d] - \"%s.S%02lldE%02lld.%s.HDTV.x264-GRP.part%03lld.rar\" yEnc (1/%d)",
                  static_cast<long long>(i % 50 + 1), 50, kNames[i % 5], static_cast<long long>(i / 5000 % 20 + 1),
                  static_cast<long long>(i / 100 % 30 + 1), i % 2 ? "1080p" : "720p", static_cast<long long>(i % 150),
                  static_cast<int>(i % 70 + 10));
    Attachment a;
    a.Id = "file" + std::to_string(i);
    a.filename = subject;
    a.email = "Poster " + std::to_string(i % 997) + " <poster" + std::to_string(i % 997) + "@example.org>";
    a.state = STATE_COMPLETE;
    a.bytes = 400'000 + i;
    a.date = 1'600'000'000 + i;
    a.sortorder = static_cast<int32_t>(i);
    return a;
}

// A data folder with one group database of kShownRows rows, written once; each benchmark opens
// a copy of it, so that a remove starts from the whole list every time.
class ShownGroups {
public:
    ShownGroups() {
        auto group = std::make_shared<Group>();
        if (!group->Open("alt.binaries.template")) return;
        auto database = group->Database();
        SqlTransaction transaction(*database);
        for (int64_t i = 0; i < kShownRows; ++i) {
            SqlStatement insert(*database);
            insert.Prepare(std::string("INSERT INTO attachments (") + kAttachmentColumns +
                           ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            BindAttachment(insert, ScannedRow(i));
            insert.StepChanges();
        }
        transaction.Commit();
        group->Close();
        OpenGroups().Clear();
        ready = true;
    }
    ~ShownGroups() { OpenGroups().Clear(); }

    // A fresh copy of the template, open; null when it could not be made.
    std::shared_ptr<Group> Copy(const std::string& name) {
        if (!ready) return nullptr;
        const std::string folder = dir.dataDir();
        std::error_code error;
        std::filesystem::copy_file(folder + "alt.binaries.template.db", folder + name + ".db",
                                   std::filesystem::copy_options::overwrite_existing, error);
        auto group = std::make_shared<Group>();
        if (error || !group->Open(name)) return nullptr;
        return group;
    }

private:
    TempDataDir dir;
    bool ready = false;
};

// The most heap in use while a search runs, above what was in use before it (the database's
// page cache included): a sampler thread reads the allocator's figures every 200 microseconds.
class HeapPeak {
public:
    HeapPeak() : before(InUse()), peak(before), sampler([this] {
        while (!done.load()) {
            peak = std::max(peak.load(), InUse());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }) {}
    // Stops sampling; the growth in bytes.
    int64_t Stop() {
        done = true;
        sampler.join();
        return std::max<int64_t>(0, std::max(peak.load(), InUse()) - before);
    }

private:
    static int64_t InUse() {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<int64_t>(info.uordblks + info.hblkhd);
    }
    int64_t before;
    std::atomic<int64_t> peak;
    std::atomic<bool> done{false};
    std::thread sampler;
};

double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024.0 / 1e6;  // ru_maxrss is in KiB
}

ShownGroups& Groups() {
    static ShownGroups groups;
    return groups;
}

// Runs RunFind on a copy of the group, `rows` rows long (the rest deleted first), for every
// iteration; reports the matches and the search's heap growth.
void SelectAll(benchmark::State& state, const FindRequest& request) {
    const int64_t rows = state.range(0);
    auto group = Groups().Copy("alt.binaries.select" + std::to_string(rows));
    if (!group) {
        state.SkipWithError("cannot make the group");
        return;
    }
    if (rows < kShownRows) {
        auto database = group->Database();
        SqlStatement trim(*database);
        trim.PrepareUncached("DELETE FROM attachments WHERE sortorder>=?");
        trim.Bind(1, rows);
        trim.StepChanges();
    }
    MessageCapture messages;
    // One search first: the group's page cache fills up to its bound, so that the growth
    // measured below is the search's own.
    FindResult result = RunFind(*group, request, 0, false);
    for (auto _ : state) {
        result = RunFind(*group, request, 0, false);
        benchmark::DoNotOptimize(result.selectRows.data());
    }
    // Measured apart, since the sampler slows the allocator down.
    HeapPeak heap;
    RunFind(*group, request, 0, false);
    const int64_t heapGrowth = heap.Stop();
    state.counters["rows"] = static_cast<double>(group->visibleCount);
    state.counters["matches"] = static_cast<double>(result.selectRows.size());
    state.counters["heap_growth_MB"] = static_cast<double>(heapGrowth) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
    group.reset();
    OpenGroups().Clear();
}

// Select all matching items: a plain text, any case.
void BM_FindSubstring(benchmark::State& state) {
    FindRequest request;
    request.text = "S03e1";
    request.action = FindAction::SelectAll;
    SelectAll(state, request);
}
BENCHMARK(BM_FindSubstring)->Arg(20'000)->Arg(kShownRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same with a regular expression.
void BM_FindRegex(benchmark::State& state) {
    FindRequest request;
    request.text = "show\\.s0[3-5]e1.*720p|poster 99[0-9] ";
    request.regex = true;
    request.action = FindAction::SelectAll;
    SelectAll(state, request);
}
BENCHMARK(BM_FindRegex)->Arg(kShownRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Remove all matching items: 100,000 of the 200,000 rows, searched and deleted.
void BM_FindRemove(benchmark::State& state) {
    FindRequest request;
    request.text = ".720P.";
    request.action = FindAction::RemoveAll;
    MessageCapture messages;
    int64_t removed = 0, left = 0, heapGrowth = 0;
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto group = Groups().Copy("alt.binaries.remove" + std::to_string(++copy));
        if (!group) {
            state.SkipWithError("cannot make the group");
            return;
        }
        state.ResumeTiming();
        const FindResult result = RunFind(*group, request, 0, false);
        group->DeleteByIds(result.deleteIds);
        state.PauseTiming();
        removed = static_cast<int64_t>(result.deleteIds.size());
        left = group->Count();
        group.reset();
        OpenGroups().Clear();
        state.ResumeTiming();
    }
    if (auto group = Groups().Copy("alt.binaries.remove" + std::to_string(++copy))) {
        HeapPeak heap;
        group->DeleteByIds(RunFind(*group, request, 0, false).deleteIds);
        heapGrowth = heap.Stop();
        group.reset();
        OpenGroups().Clear();
    }
    state.counters["removed"] = static_cast<double>(removed);
    state.counters["left"] = static_cast<double>(left);
    // The Ids of the rows to delete, and the database's page cache filling on a fresh copy.
    state.counters["heap_growth_MB"] = static_cast<double>(heapGrowth) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_FindRemove)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace find_bench

// ---- The views: large groups and the million-row group --------------------------------------

namespace views_bench {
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

// What a refresh adds while rows are selected: the kept selection, three rows at row `first` of
// the million and the focus on the first, found again with one paged query around them.
void BM_FollowSelection(benchmark::State& state) {
    auto& million = Million();
    if (!million.group) {
        state.SkipWithError("cannot fill the group");
        return;
    }
    Group& group = *million.group;
    const int64_t first = state.range(0);
    KeptSelection kept;
    kept.Take({first, first + 1, first + 2}, first, [&group](int64_t row) {
        Attachment a;
        return group.GetAt(row, &a, Group::CacheUse::Bypass) ? a.Id : std::string();
    });
    for (auto _ : state) {
        const KeptSelection::Placement placement = kept.Follow(group, 1'000'000);
        if (placement.selected.size() != 3) state.SkipWithError("the selection was lost");
    }
}
BENCHMARK(BM_FollowSelection)->Arg(1'000)->Arg(kPaintRow)->Unit(benchmark::kMillisecond);

// A kept row moved far (Move To Top, a sort) is looked up by its Id: the row at 900,000.
void BM_ListRowOfDeep(benchmark::State& state) {
    auto& million = Million();
    Attachment a;
    if (!million.group || !million.group->GetAt(kPaintRow, &a, Group::CacheUse::Bypass)) {
        state.SkipWithError("cannot fill the group");
        return;
    }
    for (auto _ : state)
        if (million.group->ListRowOf(a.Id) != kPaintRow) state.SkipWithError("a wrong row");
}
BENCHMARK(BM_ListRowOfDeep)->Unit(benchmark::kMillisecond);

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
}  // namespace views_bench
