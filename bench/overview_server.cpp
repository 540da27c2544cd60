// The news server of the scan benchmark: a fake server on loopback whose group holds N
// generated overview lines (see OverviewGenerator).
//
//   overview_server [--lines N] [--group NAME]            serve until SIGTERM or SIGINT
//   overview_server [--lines N] [--group NAME] --measure  the server alone: one client reads
//                                                         the whole XOVER and throws it away
//
// Serving, it prints "127.0.0.1:PORT" on the first line.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "net/NetworkInit.h"
#include "net/skstream.h"
#include "support/FakeNntpServer.h"
#include "support/OverviewGenerator.h"

namespace {
int Measure(uint16_t port, const std::string& group) {
    skstream stream;
    stream.open("127.0.0.1", port, false);
    if (!stream.is_open()) return 1;
    stream.GetLine(1000);
    stream.SendCommand("GROUP", group);
    stream.GetLine(1000);
    const auto started = std::chrono::steady_clock::now();
    stream.SendCommand("XOVER", "1-");
    stream.GetLine(8192);
    int64_t lines = 0, bytes = 0;
    std::string_view line;
    while (stream.ReadLine(line, 8192) && !(line.size() >= 2 && line[0] == '.' && line[1] == '\r')) {
        ++lines;
        bytes += static_cast<int64_t>(line.size()) + 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("server alone: %lld lines (%.0f MB) in %.2f s: %.0f lines/s\n", static_cast<long long>(lines),
                static_cast<double>(bytes) / 1e6, seconds, static_cast<double>(lines) / seconds);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    int64_t count = 1000000;
    std::string group = "alt.binaries.bench";
    bool measure = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--lines" && i + 1 < argc) {
            count = std::atoll(argv[++i]);
        } else if (flag == "--group" && i + 1 < argc) {
            group = argv[++i];
        } else if (flag == "--measure") {
            measure = true;
        } else {
            std::cerr << "usage: overview_server [--lines N] [--group NAME] [--measure]\n";
            return 2;
        }
    }
    // Blocked before any thread starts, so that only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    InitNetwork();
    auto generator = std::make_shared<OverviewGenerator>(1, count);
    FakeNntpServer server;
    server.SetOverviewSource(group, generator->First(), generator->Count(),
                             [generator](int64_t number, std::string& line) { generator->Line(number, line); });
    if (measure) return Measure(server.port(), group);
    std::printf("127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    std::cerr << "overview_server: " << count << " lines, " << generator->Files() << " files in "
              << generator->Families() << " multi-file posts\n";
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
