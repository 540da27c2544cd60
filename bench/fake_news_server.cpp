// The news server of the end-to-end download benchmark (scripts/bench.d/download): it makes
// sample files of random bytes, posts them as yEnc parts of 750,000 bytes that it keeps in
// memory, encoded once, and serves them on loopback with the tests' fake server. It writes the
// NZB that lists them and the original files, to compare the downloads with.
//
// A gigabyte of distinct bodies would make the server's own memory traffic the limit, so only
// each file's first and last parts are its own; the parts between are drawn from a small pool of
// random chunks (in a different order in every file), whose encoded data lines are kept once and
// sent between each part's own yEnc header and trailer. Every file still has its own bytes in
// its own order, and every part the header, place and CRC of its own.
//
//   fake_news_server --dir DIR [--megabytes N] [--files N] [--group NAME] [--measure CONNECTIONS]
//                    [--latency MS] [--rate MB/s]
//
// --latency and --rate make it a distant server: every reply starts MS milliseconds after its
// command arrived, and each connection sends at most that many MB (10^6 bytes) a second.
// Serving: prints "listening on 127.0.0.1:PORT" and serves until its standard input closes.
// --measure: fetches every article once over CONNECTIONS plain connections that only count the
// bytes, prints the rate and ends. This is the server's own ceiling: the download benchmark is
// only meaningful well below it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeNntpServer.h"
#include "support/SampleEncoders.h"
#include "support/SampleNzb.h"

namespace {
constexpr size_t kPartBytes = 750000;
constexpr size_t kPoolSize = 8;

struct Settings {
    std::string dir;
    int64_t megabytes = 1000;
    int files = 16;
    std::string group = "alt.binaries.bench";
    int measure = 0;
    int64_t latencyMs = 0;         // per-connection reply latency
    double rateMegabytes = 0;      // per-connection rate in MB/s; 0: no limit
};

struct Posted {
    std::string messageId;
    int64_t replyBytes = 0;  // the whole BODY answer, status line and "." included
};

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: fake_news_server --dir DIR [--megabytes N] [--files N] [--group NAME] "
                 "[--measure CONNECTIONS] [--latency MS] [--rate MB/s]\n");
    std::exit(2);
}

Settings ParseArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) Usage();
        const std::string value = argv[++i];
        if (option == "--dir") settings.dir = value;
        else if (option == "--megabytes") settings.megabytes = std::atoll(value.c_str());
        else if (option == "--files") settings.files = std::atoi(value.c_str());
        else if (option == "--group") settings.group = value;
        else if (option == "--measure") settings.measure = std::atoi(value.c_str());
        else if (option == "--latency") settings.latencyMs = std::atoll(value.c_str());
        else if (option == "--rate") settings.rateMegabytes = std::atof(value.c_str());
        else Usage();
    }
    if (settings.dir.empty() || settings.megabytes <= 0 || settings.files <= 0 || settings.latencyMs < 0 ||
        settings.rateMegabytes < 0)
        Usage();
    return settings;
}

// The yEnc body of one part as the server sends it.
std::string EncodedPart(std::string_view chunk, const std::string& name, size_t part, size_t total, size_t fileBytes,
                        size_t begin) {
    return ServerText(YencPart(chunk, name, part, total, fileBytes, begin));
}

// Posts the sample files into the server, writes each original and the NZB listing them.
std::vector<Posted> PostFiles(FakeNntpServer& server, const Settings& settings) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(settings.dir) / "originals");
    server.AddGroup(settings.group);
    const size_t fileBytes = static_cast<size_t>(settings.megabytes * 1000000 / settings.files);
    const size_t parts = (fileBytes + kPartBytes - 1) / kPartBytes;

    // The pool: each chunk's data lines, and its CRC for the trailers.
    std::vector<std::string> poolData, poolCrcs;
    std::vector<std::shared_ptr<const std::string>> poolLines;
    for (size_t i = 0; i < kPoolSize; ++i) {
        poolData.push_back(FastRandomBytes(kPartBytes, 1000 + i));
        poolLines.push_back(std::make_shared<const std::string>(ServerText(YencLines(poolData.back()))));
        poolCrcs.push_back(YencCrc(poolData.back()));
    }

    std::vector<Posted> posted;
    NzbWriter nzb;
    int64_t number = 1;
    for (int file = 0; file < settings.files; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "bench%02d.bin", file + 1);
        std::ofstream original(fs::path(settings.dir) / "originals" / name, std::ios::binary);
        const std::string subject = std::string("\"") + name + "\" yEnc";
        nzb.AddFile(subject + " (1/" + std::to_string(parts) + ")", settings.group);
        for (size_t part = 0; part < parts; ++part) {
            const size_t begin = part * kPartBytes;
            const size_t length = std::min(kPartBytes, fileBytes - begin);
            FakeArticle article;
            char id[64];
            std::snprintf(id, sizeof id, "<%s.%zu@bench>", name, part + 1);
            article.messageId = id;
            article.group = settings.group;
            article.number = number++;
            article.subject = subject + " (" + std::to_string(part + 1) + "/" + std::to_string(parts) + ")";
            if (part == 0 || part + 1 == parts) {
                const std::string data = FastRandomBytes(length, static_cast<uint64_t>(file) * 1000 + part);
                original << data;
                article.sharedBody =
                    std::make_shared<const std::string>(EncodedPart(data, name, part + 1, parts, fileBytes, begin));
            } else {
                const size_t pick = (static_cast<size_t>(file) * 3 + part) % kPoolSize;
                original << poolData[pick];
                // The part's own header and trailer around the pool's data lines.
                article.bodyStart = ServerText(YencPartHeader(name, part + 1, parts, fileBytes, begin, kPartBytes));
                article.sharedBody = poolLines[pick];
                article.bodyEnd = ServerText({YencPartTrailer(part + 1, kPartBytes, poolCrcs[pick])});
            }
            const int64_t bodyBytes =
                static_cast<int64_t>(article.bodyStart.size() + article.sharedBody->size() + article.bodyEnd.size());
            nzb.AddSegment(bodyBytes, static_cast<int>(part + 1), article.messageId);
            const std::string status = "222 " + std::to_string(article.number) + " " + article.messageId + "\r\n";
            posted.push_back({article.messageId, static_cast<int64_t>(status.size()) + bodyBytes + 3});
            server.AddArticle(std::move(article));
        }
    }
    std::ofstream(fs::path(settings.dir) / "bench.nzb", std::ios::binary) << nzb.Text();
    return posted;
}

bool SendAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t sent = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// Reads exactly `count` bytes and forgets them. False when the connection ends first.
bool Drain(int fd, int64_t count, std::vector<char>& buffer) {
    while (count > 0) {
        const ssize_t got = recv(fd, buffer.data(), std::min<size_t>(buffer.size(), static_cast<size_t>(count)), 0);
        if (got <= 0) return false;
        count -= got;
    }
    return true;
}

// Fetches every article once over `connections` connections that do nothing but count.
int Measure(uint16_t port, const std::vector<Posted>& posted, int connections) {
    std::atomic<size_t> next{0};
    std::atomic<int64_t> bytes{0};
    std::atomic<bool> failed{false};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&] {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::vector<char> buffer(1 << 20);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                failed = true;
                return;
            }
            char greeting[256];
            if (recv(fd, greeting, sizeof greeting, 0) <= 0) failed = true;
            for (size_t i = next++; i < posted.size() && !failed; i = next++) {
                if (!SendAll(fd, "BODY " + posted[i].messageId + "\r\n") || !Drain(fd, posted[i].replyBytes, buffer))
                    failed = true;
                bytes += posted[i].replyBytes;
            }
            close(fd);
        });
    }
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("served %lld bytes over %d connections in %.2f s: %.0f MB/s%s\n", static_cast<long long>(bytes.load()),
                connections, seconds, bytes / seconds / 1e6, failed ? " (FAILED)" : "");
    return failed ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    const Settings settings = ParseArguments(argc, argv);
    FakeNntpServer server;
    FakeConnectionScript distance;
    distance.latencyMs = settings.latencyMs;
    distance.rateBytesPerSecond = static_cast<int64_t>(settings.rateMegabytes * 1e6);
    server.SetDefaultScript(distance);
    const std::vector<Posted> posted = PostFiles(server, settings);
    if (settings.measure > 0) return Measure(server.port(), posted, settings.measure);
    std::printf("listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    char ignored[256];
    while (std::fread(ignored, 1, sizeof ignored, stdin) > 0) {
    }
    return 0;
}
