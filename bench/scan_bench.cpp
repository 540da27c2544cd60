// End-to-end scan benchmark: one full ScanGroup of a group on a news server, with N slots, into
// a fresh or existing data folder, without a window.
//
//   scan_bench --server HOST:PORT [--tls] [--user U --password P] --group NAME --data DIR
//              [--slots N] [--max-headers N]
//
// DIR takes the place of XDG_DATA_HOME: the group's database is DIR/Ostrawendel/Morlavintex/
// NAME.db. The last line printed is
//   scanned <lines> lines, stored <attachments> attachments in <seconds> s: <rate> lines/s
// and the exit status is 0 when every server pass ended normally.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "ConsoleUiPort.h"
#include "app/AppCore.h"
#include "net/NetworkInit.h"
#include "store/SqlStatement.h"
#include "support/MemoryPasswordStore.h"

namespace {
struct Arguments {
    std::string host, user, password, group, data;
    int port = 119;
    bool tls = false;
    int slots = 1;
    int64_t maxHeaders = -1;  // -1: the setting's default
};

int Usage() {
    std::cerr << "usage: scan_bench --server HOST:PORT [--tls] [--user U --password P] --group NAME --data DIR "
                 "[--slots N] [--max-headers N]\n";
    return 2;
}

bool Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (flag == "--tls") {
            args.tls = true;
        } else if (flag == "--server") {
            if (!value(text)) return false;
            const size_t colon = text.rfind(':');
            if (colon == std::string::npos) return false;
            args.host = text.substr(0, colon);
            args.port = std::atoi(text.c_str() + colon + 1);
        } else if (flag == "--user") {
            if (!value(args.user)) return false;
        } else if (flag == "--password") {
            if (!value(args.password)) return false;
        } else if (flag == "--group") {
            if (!value(args.group)) return false;
        } else if (flag == "--data") {
            if (!value(args.data)) return false;
        } else if (flag == "--slots") {
            if (!value(text)) return false;
            args.slots = std::atoi(text.c_str());
        } else if (flag == "--max-headers") {
            if (!value(text)) return false;
            args.maxHeaders = std::atoll(text.c_str());
        } else {
            return false;
        }
    }
    return !args.host.empty() && args.port > 0 && args.port < 65536 && !args.group.empty() && !args.data.empty() &&
           args.slots >= 1 && args.slots <= kSlotCount;
}

int64_t StoredFiles(Group& group) {
    auto database = group.Database();
    if (!database) return 0;
    SqlStatement count(*database);
    count.PrepareUncached("SELECT COUNT(*) FROM attachments WHERE state!=7");
    return count.StepScalar();
}
}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!Parse(argc, argv, args)) return Usage();
    if (args.data[0] != '/') {
        std::cerr << "--data needs an absolute path\n";
        return 2;
    }
    setenv("XDG_DATA_HOME", args.data.c_str(), 1);
    InitNetwork();

    ConsoleUiPort ui;
    AppCore core(ui, std::make_unique<MemoryPasswordStore>());
    Newsserver server;
    server.host = args.host;
    server.port = args.port;
    server.ssl = args.tls ? 1 : 0;
    server.user = args.user;
    server.password = args.password;
    core.settings.SetServers({server});
    if (args.maxHeaders >= 0) core.settings.m_MaxHeaders = args.maxHeaders;
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < args.slots ? 1 : 0;

    // A pass that ended normally leaves "<host>:Scanning <group>..." as the slot's last text
    // before "Ready..."; any other last text is a failure (connect, group, XOVER, socket).
    const std::string scanning = args.host + ":Scanning " + args.group + "...";
    std::mutex textLock;
    std::vector<std::string> lastText(kSlotCount);
    std::vector<bool> failed(kSlotCount, false);
    for (int slot = 0; slot < kSlotCount; ++slot)
        core.run.m_slotText[slot].SetObserver([&, slot](const std::string& text) {
            std::lock_guard guard(textLock);
            if (text == "Ready...") {
                if (!lastText[slot].empty() && lastText[slot] != scanning) failed[slot] = true;
                lastText[slot].clear();
            } else {
                lastText[slot] = text;
            }
        });

    auto group = std::make_shared<Group>();
    group->SetName(args.group);
    const auto started = std::chrono::steady_clock::now();
    core.ScanGroup(group);
    while (!core.run.m_slotThreads.WaitAllIdle(std::chrono::seconds(1))) {
    }
    core.run.m_watchThread.Join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const int64_t lines = core.run.m_scannedLines.load();
    const int64_t files = StoredFiles(*group);
    bool ok = group->IsOpen() && ui.Shown() == 0;
    {
        std::lock_guard guard(textLock);
        for (bool slotFailed : failed) ok = ok && !slotFailed;
    }
    std::printf("scanned %lld lines, stored %lld attachments in %.2f s: %.0f lines/s\n", static_cast<long long>(lines),
                static_cast<long long>(files), seconds, seconds > 0 ? static_cast<double>(lines) / seconds : 0.0);
    return ok ? 0 : 1;
}
