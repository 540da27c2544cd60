#include "app/AppCore.h"

#include <ctime>

#include "store/Log.h"
#include "store/OpenGroups.h"
#include "store/OptionsFile.h"
#include "store/SecretServiceStore.h"

AppCore::AppCore(UiPort& port, std::unique_ptr<PasswordStore> passwords)
    : RunState([&port] { port.slotsChanged(); }),
      ui(port),
      m_passwords(passwords ? std::move(passwords) : std::make_unique<SecretServiceStore>()) {
    // The C library sets its time zone up on first use; done here, before any worker runs, the
    // log's and the scan's date conversions never race to do it.
    tzset();
}

AppCore::~AppCore() {
    m_background.Join();  // a job may start slot threads: it ends first
    StopAndJoin();
}

int AppCore::OpenQueueAndLog() {
    const int queueOpen = m_queue->Open();
    const int logOpen = m_log->Open();
    return queueOpen && logOpen ? 1 : 0;
}

void AppCore::LoadOptions() { LoadOptionsFile(SettingsFilePath(), *this, *m_passwords); }

int AppCore::SaveOptions() {
    std::string error;
    if (!SaveOptionsFile(SettingsFilePath(), *this, *m_passwords, error)) {
        Log("Options not saved: %s\n", error.c_str());
        ui.showMessage(MessageKind::Error, "The settings could not be saved. " + error);
        return 0;
    }
    Log("Options saved.\n");
    return 1;
}

void AppCore::CloseDatabases() {
    for (const auto& group : OpenGroups().All()) group->Close();
    m_queue->Close();
    m_log->Close();
}
