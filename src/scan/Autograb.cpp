#include "scan/Autograb.h"

#include <system_error>
#include <utility>

#include "store/AttachmentColumns.h"
#include "store/ListPages.h"
#include "store/Log.h"

namespace {
// Every row the group lists now (visibility, UseMultiGroups, ShowIncomplete, the list's filter),
// in list order, read a page at a time.
std::vector<Attachment> ListedRows(Group& group) {
    std::vector<Attachment> rows;
    ListPages pages(group, 0, false, ListPages::kPageRows);
    while (pages.Next([&rows](int64_t, const SqlStatement& columns) {
        rows.push_back(ReadAttachment(columns));
        return true;
    })) {
    }
    return rows;
}

// Missing download directories are made without asking while it lives.
class Unattended {
public:
    explicit Unattended(DownloadDirectories& directories) : directories(directories) { directories.BeginUnattended(); }
    ~Unattended() { directories.EndUnattended(); }
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;

private:
    DownloadDirectories& directories;
};
}  // namespace

Autograb::Autograb(RunState& runState, const OptionValues& optionValues, UiPort& port, DownloadDirectories& dirs,
                   GroupScan& groupScan, std::function<void(ListSelection)> grab)
    : run(runState), options(optionValues), ui(port), directories(dirs), scan(groupScan), startDownload(std::move(grab)) {}

Autograb::~Autograb() { Join(); }

bool Autograb::Start(std::vector<std::shared_ptr<Group>> groups) {
    std::lock_guard guard(lock);
    if (run.m_autograbRunning.exchange(1)) return false;
    // The last run has ended (its flag was clear): its thread is at most returning, and the
    // start joins it.
    try {
        thread.Start([this, groups = std::move(groups)] {
            Run(groups);
            Finish();
            if (grabbed && run.m_running.load() && afterLastGrab) afterLastGrab();
        });
    } catch (const std::system_error&) {
        run.m_autograbRunning.store(0);
        return false;
    }
    return true;
}

void Autograb::Finish() {
    {
        std::lock_guard guard(lock);
        run.m_autograbRunning.store(0);
    }
    ended.notify_all();
}

bool Autograb::WaitEnded(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    return ended.wait_for(guard, limit, [this] { return run.m_autograbRunning.load() == 0; });
}

void Autograb::Join() { thread.Join(); }

int Autograb::Run(const std::vector<std::shared_ptr<Group>>& groups) {
    grabbed = false;
    if (!run.BeginRun()) return 0;  // the program is closing
    Log("Autograb: %zu groups\n", groups.size());
    const Unattended unattended(directories);
    for (const auto& group : groups) {
        if (!group) continue;
        for (auto& stop : run.m_slotStop) stop.store(0);
        grabbed = ScanAndGrab(group) || grabbed;
        if (!run.m_running.load()) break;
    }
    Log("Autograb finished\n");
    return 0;
}

bool Autograb::ScanAndGrab(const std::shared_ptr<Group>& group) {
    const ScanStart started = scan.Start(group);
    const std::string name = group->Name();
    // The list shows the group while its scan fills it; its rows are read once the scan is over.
    if (!options.m_AutoScanOnly) ui.showGroup(name, false);
    run.PauseRun(kAfterScanStartMs);
    if (options.m_AutoScanOnly) return false;

    run.PauseRun(kStepMs);
    WaitForScan(started);
    if (!run.m_running.load()) return false;
    ListSelection selection{group, ListedRows(*group)};
    run.PauseRun(kStepMs);
    if (!run.m_running.load()) return false;  // stopped: nothing is grabbed
    const bool any = !selection.rows.empty();

    Log("Autograb: grabbing %zu rows of %s\n", selection.rows.size(), name.c_str());
    ui.showGroup(name, true);
    startDownload(std::move(selection));
    run.PauseRun(kStepMs);
    run.m_slotThreads.WaitEnded(run.m_slotThreads.Running());
    return any;
}

void Autograb::WaitForScan(const ScanStart& started) {
    if (!started.queued) {
        run.m_slotThreads.WaitEnded(started.threads);
        return;
    }
    for (auto running = run.m_slotThreads.Running(); !running.empty(); running = run.m_slotThreads.Running())
        run.m_slotThreads.WaitEnded(running);
}
