// Read Message on hostile articles, in the real window (under Xvfb when there is no display):
// how long the window thread stays busy at a stretch, and how far the process's memory rises,
// from the fetch's start until the text is shown and laid out; then the same for Post Reply on
// the shown text. Targets: under 0.5 s busy; memory within a few times the text shown.
//
// The figures: busy_ms (the longest time the window thread answered no timer while reading),
// reply_busy_ms (the same for opening Post Reply), peak_MB (the memory's rise over both), shown_KB
// (the text the window shows).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/CPostMessage.h"
#include "dialogs/CViewMessage.h"
#include "dialogs/MessageDialogTexts.h"
#include "dialogs/ReplyBuilder.h"
#include "net/skstream.h"
#include "support/FakeNntpServer.h"
#include "support/PeakMemory.h"
#include "support/PlainConnect.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* kId = "<hostile@bench.example.com>";
constexpr int kTickMs = 5;
constexpr auto kQuiet = std::chrono::seconds(2);  // idle time after each step before it counts as done

double RunWatched(const std::function<bool()>& step, std::chrono::seconds limit = std::chrono::seconds(600));

// The toolkit's one-time costs (theme, fonts) are paid before the first case, as the program's
// main window has paid them before any Read Message.
void WarmUp() {
    auto* window = new wxDialog(nullptr, wxID_ANY, "warm-up");
    new wxTextCtrl(window, wxID_ANY, "Warming up\n", wxDefaultPosition, wxSize(400, 300), wxTE_MULTILINE);
    window->Show();
    RunWatched([] { return true; }, std::chrono::seconds(5));
    window->Destroy();
    RunWatched([] { return true; }, std::chrono::seconds(5));
}

bool StartWx() {
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "reader_window_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
        WarmUp();
        return true;
    }();
    return started;
}

// Runs the window's event loop and watches its timer: a tick that comes late shows how long the
// thread was busy with something else. `step` is asked at every tick; it returns true once its
// work is under way or done, and the loop ends when it has said so and kQuiet has passed.
double RunWatched(const std::function<bool()>& step, std::chrono::seconds limit) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    double longestGapMs = 0;
    Clock::time_point last = Clock::now();
    const Clock::time_point end = last + limit;
    std::optional<Clock::time_point> doneAt;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const Clock::time_point now = Clock::now();
        longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (!doneAt && step()) doneAt = now;
        if ((doneAt && now - *doneAt >= kQuiet) || now >= end) loop.Exit();
    });
    timer.Start(kTickMs);
    loop.Run();
    timer.Stop();
    return std::max(0.0, longestGapMs - kTickMs);
}

bool IsFinalStatus(const std::string& status) {
    return status == kReadyStatus || status == kErrorRetrieving || status == kArticleTooLarge;
}

void ReadAndReply(benchmark::State& state, const char* name, const std::string& body, const FakeConnectionScript& script) {
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    FakeNntpServer server;
    FakeArticle article;
    article.messageId = kId;
    article.group = "alt.test";
    article.number = 1;
    article.subject = "hostile";
    article.sharedBody = std::make_shared<const std::string>(body);
    server.AddArticle(article);
    server.SetDefaultScript(script);
    const auto servers = std::make_shared<const ServerList>(ServerList{Newsserver{"", "", "127.0.0.1", 0, server.port(), 0}});
    auto connect = [](const Newsserver& to, size_t, StatusText& status, CancelToken& cancel) {
        return PlainConnect(to, status, cancel);
    };

    for (auto _ : state) {
        PeakMemory memory;
        auto* view = new CViewMessage(nullptr, connect);
        std::string shown;
        std::unique_ptr<CPostMessage> reply;
        view->onPostReply = [&](const std::string& text) {
            PostMessageModel model = BuildReply(text, "alt.test", "Bench <bench@example.com>");
            reply = std::make_unique<CPostMessage>(
                nullptr, model, [](StatusText&, CancelToken&) { return std::unique_ptr<skstream>(); },
                [](const std::string&, long, wxWindow*) {});
            reply->Show();
        };
        const Clock::time_point start = Clock::now();
        view->Begin();
        view->Job().Start(ArticleRequest{kId, "alt.test", false}, servers, 0);
        const double busy = RunWatched([&] { return IsFinalStatus(view->StatusShown()); });
        const double shownSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double readGrowth = memory.Growth() / 1048576.0;  // before the bench reads the text back
        shown = view->TextShown();
        // At once, in case Post Reply takes longer than anyone waits.
        std::fprintf(stderr, "%s: read busy %.0f ms, memory +%.1f MB, shown %.0f KB\n", name, busy, readGrowth,
                     shown.size() / 1024.0);
        const double replyBusy = RunWatched([&] {
            if (view->onPostReply) {
                auto answer = std::move(view->onPostReply);
                view->onPostReply = nullptr;
                answer(shown);
            }
            return true;
        });
        state.counters["busy_ms"] = busy;
        state.counters["reply_busy_ms"] = replyBusy;
        state.counters["peak_MB"] = memory.Available() ? memory.Growth() / 1048576.0 : -1;
        state.counters["shown_KB"] = shown.size() / 1024.0;
        state.counters["done_s"] = shownSeconds;
        state.SetLabel(view->StatusShown());
        reply.reset();
        view->Destroy();
        RunWatched([] { return true; }, std::chrono::seconds(5));  // the window goes
    }
}

std::string Around(const std::string& middle) { return "Before it\r\n" + middle + "\r\nAfter it\r\n"; }

void BM_ReadLine100KB(benchmark::State& state) { ReadAndReply(state, "100 KB line", Around(std::string(100000, 'x')), {}); }

// The same line after a right-to-left mark and control characters.
void BM_ReadLine100KBBidi(benchmark::State& state) {
    ReadAndReply(state, "100 KB line after a bidi mark", Around("\xE2\x80\x8F\x01\x1B\x7F" + std::string(100000, 'x')), {});
}

void BM_ReadLine30MB(benchmark::State& state) { ReadAndReply(state, "30 MB line", Around(std::string(30000000, 'y')), {}); }

void BM_ReadEndlessBody(benchmark::State& state) {
    FakeConnectionScript endless;
    endless.endlessBody = true;
    ReadAndReply(state, "endless body", "It goes on:\r\n", endless);
}

BENCHMARK(BM_ReadLine100KB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLine100KBBidi)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLine30MB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEndlessBody)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

// Without a display the program runs itself again under xvfb-run.
int main(int argc, char** argv) {
    std::vector<char*> original(argv, argv + argc);
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        static char xvfbRun[] = "xvfb-run", automatic[] = "-a", server[] = "-s", screen[] = "-screen 0 1280x1024x24";
        std::vector<char*> again = {xvfbRun, automatic, server, screen};
        again.insert(again.end(), original.begin(), original.end());
        again.push_back(nullptr);
        execvp(again[0], again.data());
        std::perror("xvfb-run");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
