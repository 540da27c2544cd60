#include "app/AppCore.h"

#include <ctime>

#include "net/SelectGroup.h"
#include "store/Log.h"
#include "store/OpenGroups.h"
#include "store/OptionsFile.h"
#include "store/SecretServiceStore.h"

AppCore::AppCore(UiPort& port, std::unique_ptr<PasswordStore> passwords)
    : state([&port] { port.slotsChanged(); }),
      ui(port),
      m_passwords(passwords ? std::move(passwords) : std::make_unique<SecretServiceStore>()),
      directories(settings, port, run.m_dirLock),
      scan(run, settings, port, directories, *m_queue),
      rows(m_queue, m_log, run.m_queueLock, directories, port),
      edits(m_queue, m_log, run.m_queueLock, directories),
      downloads(run, settings, port, rows, directories,
                {[this](const std::shared_ptr<Group>& group, int slot) { ScanGroup(group, slot); },
                 [this](const std::string& path, SlotHandle& slot) { grabAndOpen.Open(path, slot); }}),
      nzb(*m_queue, directories, port),
      grabAndOpen(port, nzb, downloads, m_background, m_queue),
      autograb(run, settings, port, directories, scan,
               [this](ListSelection selection) { StartDownload(std::move(selection), false); }),
      shutdown(port, m_shutdownWhenFinished, [this] { return WorkIsRunning(); }) {
    run.m_watchThread.SetAfterGrab([this] { shutdown.OnGrabFinished(); });
    autograb.SetAfterLastGrab([this] { shutdown.OnGrabFinished(); });
    // The C library sets its time zone up on first use; done here, before any worker runs, the
    // log's and the scan's date conversions never race to do it.
    tzset();
}

AppCore::~AppCore() {
    m_search.Join();      // it may post to the background work
    m_background.Join();  // a job may start slot threads: it ends first
    // So does Autograb; from the close's stop on, it can start nothing more.
    run.SetStopFlagsForClose(false);
    autograb.Join();
    run.StopAndJoin();
}

int AppCore::OpenQueueAndLog() {
    const int queueOpen = m_queue->Open();
    const int logOpen = m_log->Open();
    return queueOpen && logOpen ? 1 : 0;
}

// A slot the thread bar shows no row for stays off, whatever [UseThreads] says of it (a fresh
// file switches all twenty on while the bar shows UseThreads rows).
void AppCore::LoadOptions() {
    LoadOptionsFile(SettingsFilePath(), settings, *m_passwords);
    SwitchOffSlotsFrom(settings, settings.m_UseThreads);
}

int AppCore::SaveOptions() {
    std::string error;
    m_settingsSaved = false;
    if (!SaveOptionsFile(SettingsFilePath(), settings, *m_passwords, error)) {
        Log("Options not saved: %s\n", error.c_str());
        ui.showMessage(MessageKind::Error, "The settings could not be saved. " + error);
        return 0;
    }
    Log("Options saved.\n");
    m_settingsSaved = true;
    return 1;
}

void AppCore::CloseDatabases() {
    for (const auto& group : OpenGroups().All()) group->Close();
    m_queue->Close();
    m_log->Close();
    m_groups->Close();
}

std::unique_ptr<skstream> AppCore::Connect(int slot, StatusText* status) {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return Slot(slot).Connect(status);
}

int AppCore::SetGroup(skstream& stream, const std::string& name) { return SelectGroup(stream, name) ? 1 : 0; }

bool AppCore::QueueHoldsRows() {
    Group& queue = *m_queue;
    if (!queue.IsOpen()) return false;
    if (queue.countStale && !QueueBusy()) queue.Count();
    return queue.visibleCount != 0;
}

void AppCore::StartDownload(ListSelection selection, bool open) {
    EnqueueSelection(std::move(selection), open);
    StartDownloadThreads();
}

void AppCore::OpenAfterDownload(const std::string& path, int slot) {
    SlotHandle handle = Slot(slot);
    grabAndOpen.Open(path, handle);
}

void AppCore::ImportNzbInBackground(const std::string& path) { PostImport({pendingImports.Add(path), path}); }

void AppCore::ResumeImports() {
    for (const PendingImports::Entry& entry : pendingImports.Load()) {
        Log("Import left by the last run: %s\n", entry.path.c_str());
        PostImport(entry);
    }
}

// A close drops the import unrun: it then stays kept for the next start.
void AppCore::PostImport(const PendingImports::Entry& entry) {
    m_background.Post(m_queue, [this, entry] {
        ImportNZB(entry.path);
        pendingImports.Done(entry.id);
    });
}
