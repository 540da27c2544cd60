// Find/Filter against a hostile list: 200,000 rows of 1000-byte subjects, searched for
// "(.*)(.*)(.*)[=]" with "Select all matching items." (no subject holds "="). Measured through
// the window's own search command (FindCommand), without a display:
// - stop_ms: from Stop (what Cancel on the dialog, the Stop command and the close do) to the
//   search's result, with the search a second under way; the target is under 1 s;
// - import_ms: an NZB file handed over while the search runs, until it is in the queue;
// - the whole search, and its time per row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "ConsoleUiPort.h"
#include "app/AppCore.h"
#include "store/OpenGroups.h"
#include "support/LargeGroup.h"
#include "support/MemoryPasswordStore.h"
#include "support/SampleNzb.h"
#include "support/TempDataDir.h"
#include "window/FindCommand.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kRows = 200'000;
constexpr size_t kSubjectBytes = 1000;
constexpr const char* kHostilePattern = "(.*)(.*)(.*)[=]";

double Milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

// A data folder, the hub with its queue and log, and the hostile group, made once for the run.
class HostileList {
public:
    HostileList() {
        if (core.OpenQueueAndLog() != 1 || !group->Open("alt.binaries.hostile")) return;
        LargeGroupShape shape;
        shape.loneFiles = kRows;
        shape.subjectBytes = kSubjectBytes;
        ready = FillLargeGroup(*group, shape) == kRows && group->Count() == kRows;
        NzbWriter nzb;
        nzb.AddFile("show.mkv (1/2)", "alt.binaries.x");
        nzb.AddSegment(1000, 1, "<a@x>");
        nzb.AddSegment(1000, 2, "<b@x>");
        nzbPath = dir.root() + "/show.nzb";
        ready = ready && WriteFile(nzbPath, nzb.Text());
    }
    ~HostileList() {
        core.m_search.Join();
        core.m_background.Join();
        OpenGroups().Clear();
    }

    TempDataDir dir;
    ConsoleUiPort ui;
    AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
    std::shared_ptr<Group> group = std::make_shared<Group>();
    std::string nzbPath;
    bool ready = false;
};

HostileList& List() {
    static HostileList list;
    return list;
}

// The hostile search, started through the window's command; its result comes to `result`.
class HostileSearch {
public:
    explicit HostileSearch(HostileList& list) : list(list), find(FindContext::Of(list.core)) {
        FindRequest request;
        request.text = kHostilePattern;
        request.regex = true;
        request.action = FindAction::SelectAll;
        started = find.Search(list.group, request, 0, false, [this](const FindResult& found) { done.set_value(found); });
    }
    // Waits for the search thread's end, so the next search can start.
    ~HostileSearch() { list.core.m_search.WaitIdle(std::chrono::seconds(60)); }

    HostileList& list;
    FindCommand find;
    std::promise<FindResult> done;
    std::future<FindResult> result = done.get_future();
    bool started = false;
};

// Stop a second into the search; the time until its result is back.
void BM_FindStopAfterCancel(benchmark::State& state) {
    double slowest = 0;
    for (auto _ : state) {
        HostileSearch search(List());
        if (!search.started) {
            state.SkipWithError("the search did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto stopped = Clock::now();
        search.find.Stop();
        const bool wasStopped = search.result.get().stopped;
        const double elapsed = Milliseconds(Clock::now() - stopped);
        if (!wasStopped) state.SkipWithError("the search ended before it was stopped");
        state.SetIterationTime(elapsed / 1000);
        slowest = std::max(slowest, elapsed);
    }
    state.counters["slowest_stop_ms"] = slowest;
}
BENCHMARK(BM_FindStopAfterCancel)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// An NZB file handed over while the search runs: the time until its file is in the queue.
void BM_NzbImportDuringFind(benchmark::State& state) {
    HostileList& list = List();
    for (auto _ : state) {
        HostileSearch search(list);
        if (!search.started) {
            state.SkipWithError("the search did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto handedOver = Clock::now();
        list.core.m_background.Post(list.core.m_queue, [&list] { list.core.ImportNZB(list.nzbPath); });
        if (!list.core.m_background.WaitIdle(std::chrono::minutes(10))) state.SkipWithError("the import never ran");
        state.SetIterationTime(Milliseconds(Clock::now() - handedOver) / 1000);
        state.counters["search_still_running"] = list.core.m_search.Busy() ? 1 : 0;
        search.find.Stop();
        search.result.wait();
        list.core.ClearQueue();
    }
}
BENCHMARK(BM_NzbImportDuringFind)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole search, to its end.
void BM_FindHostileWhole(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = Clock::now();
        HostileSearch search(List());
        if (!search.started) {
            state.SkipWithError("the search did not start");
            return;
        }
        const FindResult found = search.result.get();
        const double elapsed = Milliseconds(Clock::now() - started);
        state.SetIterationTime(elapsed / 1000);
        state.counters["rows"] = static_cast<double>(kRows);
        state.counters["us_per_row"] = elapsed * 1000 / static_cast<double>(kRows);
        state.counters["matches"] = static_cast<double>(found.selectRows.size());
    }
}
BENCHMARK(BM_FindHostileWhole)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
