// The end-to-end download benchmark: the display-free core with no window, against a news
// server, from an NZB file or a scanned group to decoded files on disk.
//
//   download_bench --server HOST:PORT [--tls] [--user U --password P]
//                  [--nzb FILE | --group NAME] --out DIR --data DIR [--slots N] [--rename-existing]
//
// --nzb imports the file and downloads everything in it; --group scans the group first and then
// grabs every complete attachment; with neither, it downloads the queue already in the data
// folder, so that a run that was killed can be resumed. The databases go into the data folder
// DIR (it stands for the per-user data folder), the files under the download folder --out.
// Like the program, it first takes back what a killed run left in hand in the queue.
// --rename-existing gives every new file a name no file has (the RenameExisting setting). It
// runs until the queue is empty and exits 0 when every attachment it took on is done. Bytes are
// what the download folder gained in decoded files; MB are 10^6 bytes. Its last line is:
//   downloaded <files> files, <bytes> bytes in <seconds> s: <rate> MB/s, <failed> failed
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleUiPort.h"
#include "app/AppCore.h"
#include "net/NetworkInit.h"
#include "store/DataDir.h"
#include "store/ProcessSettings.h"
#include "support/GroupRows.h"
#include "support/IdleSlots.h"
#include "support/MemoryPasswordStore.h"

namespace {
struct Settings {
    std::string host;
    int port = 119;
    bool tls = false;
    std::string user;
    std::string password;
    std::string nzb;
    std::string group;
    std::string out;
    std::string data;
    int slots = 8;
    bool renameExisting = false;
};

[[noreturn]] void Usage(int status) {
    std::fprintf(status ? stderr : stdout,
                 "usage: download_bench --server HOST:PORT [--tls] [--user U --password P]\n"
                 "                      [--nzb FILE | --group NAME] --out DIR --data DIR [--slots N]\n"
                 "                      [--rename-existing]\n");
    std::exit(status);
}

Settings ParseArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") Usage(0);
        if (option == "--tls") {
            settings.tls = true;
            continue;
        }
        if (option == "--rename-existing") {
            settings.renameExisting = true;
            continue;
        }
        if (i + 1 >= argc) Usage(2);
        const std::string value = argv[++i];
        if (option == "--server") {
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos) Usage(2);
            settings.host = value.substr(0, colon);
            settings.port = std::atoi(value.c_str() + colon + 1);
        } else if (option == "--user") {
            settings.user = value;
        } else if (option == "--password") {
            settings.password = value;
        } else if (option == "--nzb") {
            settings.nzb = value;
        } else if (option == "--group") {
            settings.group = value;
        } else if (option == "--out") {
            settings.out = value;
        } else if (option == "--data") {
            settings.data = value;
        } else if (option == "--slots") {
            settings.slots = std::atoi(value.c_str());
        } else {
            Usage(2);
        }
    }
    if (settings.host.empty() || settings.out.empty() || settings.data.empty() ||
        (!settings.nzb.empty() && !settings.group.empty()) || settings.slots < 1 || settings.slots > kSlotCount)
        Usage(2);
    return settings;
}

int64_t BytesUnder(const std::string& dir) {
    namespace fs = std::filesystem;
    int64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) total += static_cast<int64_t>(it->file_size(error));
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = ParseArguments(argc, argv);
    namespace fs = std::filesystem;
    fs::create_directories(settings.data);
    fs::create_directories(settings.out);
    setenv("XDG_DATA_HOME", fs::absolute(settings.data).c_str(), 1);
    if (!EnsureDataDir()) {
        std::fprintf(stderr, "cannot make the data folder in %s\n", settings.data.c_str());
        return 2;
    }
    InitNetwork();
    UseMultiGroups = 0;  // every file is a row of its own

    ConsoleUiPort ui;
    AppCore core(ui, std::make_unique<MemoryPasswordStore>(false));
    Newsserver server;
    server.host = settings.host;
    server.port = settings.port;
    server.user = settings.user;
    server.password = settings.password;
    server.ssl = settings.tls ? 1 : 0;
    core.settings.SetServers({server});
    core.settings.m_BaseDir = fs::absolute(settings.out).string();
    core.settings.m_AutoCreateDirs = 1;
    core.settings.m_RenameExisting = settings.renameExisting ? 1 : 0;
    for (int slot = 0; slot < kSlotCount; ++slot) core.run.m_slotEnabled[slot] = slot < settings.slots ? 1 : 0;
    if (!core.OpenQueueAndLog()) {
        std::fprintf(stderr, "cannot open the queue and the log in %s\n", settings.data.c_str());
        return 2;
    }
    core.ResumeQueue();

    if (!settings.nzb.empty()) {
        core.ImportNZB(settings.nzb);
    } else if (!settings.group.empty()) {
        auto group = std::make_shared<Group>();
        group->SetName(settings.group);
        group->state = 1;
        core.settings.m_subscribedGroups.push_back(group);
        core.ScanGroup(group);
        WaitForIdleSlots(core.run, std::chrono::hours(24));
        ListSelection grab;
        grab.group = group;
        for (Attachment& row : ListedRows(*group))
            if (row.state == STATE_COMPLETE) grab.rows.push_back(std::move(row));
        core.EnqueueSelection(grab, false);
    }
    // Every row the queue holds now is one this run must finish.
    const std::vector<Attachment> taken = ListedRows(*core.m_queue);

    const int64_t bytesBefore = BytesUnder(settings.out);
    const auto start = std::chrono::steady_clock::now();
    core.StartDownloadThreads();
    WaitForIdleSlots(core.run, std::chrono::hours(24));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    core.run.StopAndJoin();

    int64_t files = 0, failed = 0;
    for (const Attachment& row : taken) {
        Attachment logged;
        if (core.m_log->GetById(row.Id, &logged) && logged.state == STATE_DOWNLOADED)
            ++files;
        else
            ++failed;
    }
    const int64_t bytes = BytesUnder(settings.out) - bytesBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss * 1024.0 / 1e6);  // ru_maxrss is in KiB
    std::printf("downloaded %lld files, %lld bytes in %.2f s: %.1f MB/s, %lld failed\n", static_cast<long long>(files),
                static_cast<long long>(bytes), seconds, seconds > 0 ? bytes / seconds / 1e6 : 0.0,
                static_cast<long long>(failed));
    return failed == 0 && ui.Shown() == 0 ? 0 : 1;
}
