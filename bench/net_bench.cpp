// Line reading through skstream from a loopback TCP connection: a writer thread keeps sending
// CR LF lines of one length; the benchmark reads them one at a time.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <istream>
#include <string>
#include <thread>

#include "net/NetworkInit.h"
#include "net/skstream.h"

namespace {
class LineSource {
public:
    explicit LineSource(size_t lineLength) {
        std::string line(lineLength - 2, 'x');
        line += "\r\n";
        while (block.size() < (1u << 20)) block += line;
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        writer = std::thread([this] {
            const int peer = accept(listener, nullptr, nullptr);
            while (!stop && send(peer, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
            }
            ::close(peer);
        });
    }
    ~LineSource() {
        stop = true;
        writer.join();
        ::close(listener);
    }
    uint16_t port = 0;
    std::atomic<bool> stop{false};

private:
    std::string block;
    int listener = -1;
    std::thread writer;
};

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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lineLength));
    source.stop = true;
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
        stream->getline(line, sizeof line);
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 128));
    source.stop = true;
    stream.reset();
}
}  // namespace

BENCHMARK(BM_ReadLines128);
BENCHMARK(BM_ReadLines8K);
BENCHMARK(BM_GetLine128);
