#pragma once
// The run-time state of the program without a display: the settings values and servers (from
// OptionValues), the queue and the log. The window (CMainFrame) owns one AppCore and forwards
// its commands to it; workers reach the window only through `ui`.
#include <memory>

#include "app/UiPort.h"
#include "store/Group.h"
#include "store/OptionValues.h"
#include "store/PasswordStore.h"

class AppCore : public OptionValues {
public:
    // `passwords` keeps the news servers' passwords; null means the desktop's keyring.
    explicit AppCore(UiPort& ui, std::unique_ptr<PasswordStore> passwords = nullptr);
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Opens the "queue" and "log" databases. 1 when both are open.
    int OpenQueueAndLog();

    // Reads the settings file (SettingsFilePath()) into the members, the process-wide settings,
    // the server arrays and the subscribed groups. Called once, on the UI thread, while the
    // members still hold their defaults and before any worker runs.
    void LoadOptions();
    // Writes every setting to the settings file, replacing it whole. The window side fills in
    // the [Window] members (placement, column widths, pane height) first. Called on the UI
    // thread while no worker runs. 1 when the file was written; 0 when it was not: the old file
    // stays as it was and the user is told why.
    int SaveOptions();

    UiPort& ui;
    std::shared_ptr<Group> m_queue = Group::MakeReserved("queue");
    std::shared_ptr<Group> m_log = Group::MakeReserved("log");
    std::unique_ptr<PasswordStore> m_passwords;
};
