// Display-free logic behind the window, measured without a display.
#include <benchmark/benchmark.h>

// ---- Find/Filter: RunFind over a shown group of 200,000 rows ------------------------------------
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "dialogs/DeleteFoundRows.h"
#include "dialogs/RunFind.h"
#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/OpenGroups.h"
#include "store/SqlStatement.h"
#include "store/SqlTransaction.h"
#include "support/MessageCapture.h"
#include "support/TempDataDir.h"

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
        DeleteFoundRows(*group, result.deleteIds);
        state.PauseTiming();
        removed = static_cast<int64_t>(result.deleteIds.size());
        left = group->Count();
        group.reset();
        OpenGroups().Clear();
        state.ResumeTiming();
    }
    if (auto group = Groups().Copy("alt.binaries.remove" + std::to_string(++copy))) {
        HeapPeak heap;
        DeleteFoundRows(*group, RunFind(*group, request, 0, false).deleteIds);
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
