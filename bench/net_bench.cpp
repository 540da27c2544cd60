// Line reading through skstream from a loopback TCP connection: a writer thread keeps sending
// CR LF lines of one length; the benchmark reads them one at a time.
//
// BM_SpeedLimit: 1 or 8 download slots fetch yEnc parts from the tests' fake news server with
// the speed limit on, while a ticker does what the window's statistics timer does each second.
// The rate reached (KB/s, 10^3 bytes) is reported beside the limit over two 10 s windows: the
// first 10 s of the run, and 10 s after a 3 s start; both should stay within 10% of the limit.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ConsoleUiPort.h"
#include "app/AppCore.h"
#include "download/TransferStatistics.h"
#include "net/NetworkInit.h"
#include "net/skstream.h"
#include "store/OpenGroups.h"
#include "support/FakeNntpServer.h"
#include "support/IdleSlots.h"
#include "support/MemoryPasswordStore.h"
#include "support/SampleEncoders.h"
#include "support/SampleNzb.h"
#include "support/TempDataDir.h"

namespace {
class LineSource {
public:
    explicit LineSource(size_t lineLength) {
        // Each line is lineLength bytes: lineLength - 2 'x' bytes plus CR LF, so lineLength must
        // be at least 2. The block repeats whole lines until it reaches 1 MiB, so back-to-back
        // sends form an unbroken run of lines. For example, 128-byte lines give exactly 8192 lines
        // (1,048,576 bytes), and 8192-byte lines give 128 lines.
        std::string line(lineLength - 2, 'x');
        line += "\r\n";
        while (block.size() < (1u << 20)) block += line;
        // The address is zero-initialized, so port 0 lets the kernel pick a free loopback port.
        // getsockname then reads the chosen port back into port.
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        // The writer accepts one client, then resends the block until stop is set or send reports
        // an error. MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
        writer = std::thread([this] {
            const int peer = accept(listener, nullptr, nullptr);
            while (!stop && send(peer, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
            }
            ::close(peer);
        });
    }
    // join returns only after the writer leaves its loop, which needs stop set or a failed send.
    ~LineSource() {
        stop = true;
        writer.join();
        ::close(listener);
    }
    uint16_t port = 0;
    // Atomic because the writer thread polls it between sends while the benchmark thread sets it.
    std::atomic<bool> stop{false};

private:
    std::string block;
    int listener = -1;
    std::thread writer;
};

// Each benchmark iteration reads exactly one line. bufferSize is passed as ReadLine's limit and is
// larger than the line in both callers.
void ReadLines(benchmark::State& state, size_t lineLength, size_t bufferSize) {
    InitNetwork();
    LineSource source(lineLength);
    auto stream = std::make_unique<skstream>();
    stream->open("127.0.0.1", source.port, false);
    if (!stream->is_open()) {
        state.SkipWithError("cannot connect");
        return;
    }
    std::string_view line;
    for (auto _ : state) {
        if (!stream->ReadLine(line, bufferSize)) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(line.data());
    }
    // The byte count includes the CR LF. For example, 1,000,000 iterations of 128-byte lines
    // report 128,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lineLength));
    source.stop = true;
    // Closing the client makes the writer's send fail, so the join in LineSource's destructor can
    // return.
    stream.reset();
}

void BM_ReadLines128(benchmark::State& state) { ReadLines(state, 128, 8192); }
void BM_ReadLines8K(benchmark::State& state) { ReadLines(state, 8192, 16384); }

// The same through the standard getline (the buffer-of-N interface).
void BM_GetLine128(benchmark::State& state) {
    InitNetwork();
    LineSource source(128);
    auto stream = std::make_unique<skstream>();
    stream->open("127.0.0.1", source.port, false);
    char line[8192];
    for (auto _ : state) {
        // The 8192-byte buffer holds each 128-byte line with room to spare.
        stream->getline(line, sizeof line);
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 128));
    source.stop = true;
    stream.reset();
}
// The window's one-second statistics tick, on a thread of its own.
class StatisticsTicker {
public:
    // wait_for with a predicate returns false on each 1 s timeout, which runs one Tick. It returns
    // true once stopping is set, which ends the thread.
    StatisticsTicker(RunState& run, UiPort& ui) : statistics(run, ui) {
        thread = std::thread([this] {
            std::unique_lock guard(lock);
            while (!stop.wait_for(guard, std::chrono::seconds(1), [this] { return stopping; }))
                statistics.Tick(TickCount());
        });
    }
    // stopping is set under the lock so the ticker cannot check the predicate, miss the change,
    // and then sleep through the notify.
    ~StatisticsTicker() {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        stop.notify_all();
        thread.join();
    }

private:
    TransferStatistics statistics;
    std::mutex lock;
    std::condition_variable stop;
    bool stopping = false;
    // Declared last, so statistics, lock, stop and stopping are all constructed before the
    // constructor body starts the thread.
    std::thread thread;
};

// Files of 750,000-byte yEnc parts, every part's body one shared text, queued for download.
void QueueFiles(FakeNntpServer& server, AppCore& core, int files, int parts) {
    const std::string group = "alt.binaries.bench";
    server.AddGroup(group);
    constexpr size_t kPart = 750000;
    const auto body = std::make_shared<const std::string>(
        ServerText(YencPart(FastRandomBytes(kPart, 7), "limit.bin", 2, static_cast<size_t>(parts),
                            kPart * static_cast<size_t>(parts), kPart)));
    // Article numbers run from 1 across every file, so no two articles in the group share a
    // number.
    int64_t number = 1;
    for (int file = 0; file < files; ++file) {
        const std::string name = "limit" + std::to_string(file) + ".bin";
        Attachment row;
        row.Id = "<" + name + ".1@bench>";
        row.filename = "\"" + name + "\" yEnc (1/" + std::to_string(parts) + ")";
        row.parts = row.partcount = parts;
        row.state = STATE_QUEUED;
        row.newsgroup = group;
        row.dir = core.settings.m_BaseDir + "/" + group + "/";
        for (int part = 0; part < parts; ++part) {
            FakeArticle article;
            article.messageId = "<" + name + "." + std::to_string(part + 1) + "@bench>";
            article.group = group;
            article.number = number++;
            article.sharedBody = body;
            MessageVars entry;
            entry.MessageId = article.messageId;
            entry.attachment = row.Id;
            entry.ArticleId = article.number;
            entry.partnum = part + 1;
            // Each part counts the size of the encoded server text, not the 750,000 raw bytes, and
            // row.bytes sums those sizes.
            entry.bytes = static_cast<int64_t>(body->size());
            row.bytes += entry.bytes;
            row.partsArray.push_back(entry);
            server.AddArticle(std::move(article));
        }
        core.m_queue->AddAttachment(&row);
    }
}

// Adds each slot's own counter to the running total, so the figure includes bytes from parts still
// being fetched.
int64_t BytesReceived(RunState& run) {
    int64_t bytes = run.m_totalBytes.load();
    for (const auto& counter : run.m_slotBytes) bytes += counter.value.load();
    return bytes;
}

// state.range(0): the limit as the speed box holds it (KB/s, compared with bytes per
// millisecond: 1000 is 1 MB/s); state.range(1): the slots.
void BM_SpeedLimit(benchmark::State& state) {
    InitNetwork();
    const int64_t limit = state.range(0);
    const int slots = static_cast<int>(state.range(1));
    const double limitKBs = static_cast<double>(limit);
    TempDataDir temp;
    FakeNntpServer server;
    ConsoleUiPort ui;
    double firstRate = 0, settledRate = 0;
    {
        AppCore core{ui, std::make_unique<MemoryPasswordStore>()};
        Newsserver entry;
        entry.host = "127.0.0.1";
        entry.port = server.port();
        core.settings.SetServers({entry});
        core.settings.m_BaseDir = temp.root() + "/downloads";
        core.settings.m_AutoCreateDirs = 1;
        // Only the first `slots` slots are enabled; the rest are disabled.
        for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < slots ? 1 : 0;
        if (core.OpenQueueAndLog() != 1) {
            state.SkipWithError("cannot open the queue");
            return;
        }
        // One file per slot, enough for the measured seconds at 1.5 times the limit.
        const int parts = static_cast<int>(limit * 1000 * 20 / 750000 / slots) + 2;
        QueueFiles(server, core, slots, parts);
        // The limit is set before StartDownloadThreads, so the threads run limited from their
        // first byte.
        core.settings.m_speedLimit = limit;
        core.settings.m_speedUse = 1;
        for (auto _ : state) {
            StatisticsTicker ticker(core.run, ui);
            const auto rateSince = [&core](int64_t before, std::chrono::steady_clock::time_point start) {
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                // Bytes per second divided by 1e3 gives KB/s, matching the limit's units.
                return static_cast<double>(BytesReceived(core.run) - before) / seconds / 1e3;
            };
            const int64_t atStart = BytesReceived(core.run);
            const auto started = std::chrono::steady_clock::now();
            core.StartDownloadThreads();
            // The timeline runs from start: the snapshot at 3 s opens the settled window,
            // firstRate covers 0 to 10 s, and settledRate covers 3 to 13 s.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            const int64_t settled = BytesReceived(core.run);
            const auto settledAt = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(7));
            firstRate = rateSince(atStart, started);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            settledRate = rateSince(settled, settledAt);
            // With UseManualTime this roughly 13 s, not the benchmark's own timer, becomes the
            // iteration's time.
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            core.run.StopAll();
            // Slots are stopped and left idle before the ticker is destroyed at the end of the
            // iteration.
            WaitForIdleSlots(core.run, std::chrono::seconds(60));
        }
        core.run.StopAndJoin();
    }
    OpenGroups().Clear();
    state.counters["limit_KBps"] = limitKBs;
    state.counters["first10s_KBps"] = firstRate;
    // For example, a limit of 1000 and a rate of 1050 give +5%, and a rate of 950 gives -5%.
    state.counters["first10s_off_pct"] = (firstRate - limitKBs) / limitKBs * 100.0;
    state.counters["reached_KBps"] = settledRate;
    state.counters["off_pct"] = (settledRate - limitKBs) / limitKBs * 100.0;
}
}  // namespace

// This registers 8 cases, four limits times two slot counts. Each case runs once, timed manually
// and reported in seconds.
BENCHMARK(BM_SpeedLimit)
    ->ArgsProduct({{10, 100, 1000, 20000}, {1, 8}})
    ->ArgNames({"KBps", "slots"})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ReadLines128);
BENCHMARK(BM_ReadLines8K);
BENCHMARK(BM_GetLine128);
