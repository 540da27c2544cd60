#pragma once
// A UiPort for tests: records every call and answers questions with a preset answer. The thread
// that made it counts as the UI thread until setUiThread names another.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "uiport/UiPort.h"

class RecordingUiPort : public UiPort {
public:
    void showMessage(MessageKind kind, const std::string& text) override;
    std::future<Answer> ask(const std::string& question) override;
    bool onUiThread() const override;
    void refreshList() override;
    void copyToClipboard(const std::string& text) override;
    void setStatusText(const std::string& text) override;
    void slotsChanged() override;
    void requestClose() override;
    void selectTab(int tab) override;
    void showGroup(const std::string& name, bool allRowsSelected) override;
    void trayStateChanged(bool busy) override;

    void setAnswer(Answer answer);
    void setUiThread(std::thread::id thread);

    std::vector<std::string> messages() const;
    std::vector<std::string> questions() const;
    std::vector<std::string> statusTexts() const;
    int refreshCount() const;
    int slotsChangedCount() const;
    int closeRequests() const;
    std::vector<int> selectedTabs() const;
    // Each showGroup as "<name>" or, with its rows selected, "<name> selected".
    std::vector<std::string> shownGroups() const;
    std::vector<bool> trayStates() const;

    // Runs on each requestClose, after it is counted, on the caller's thread (a test's stand-in
    // for the window's close).
    std::function<void()> onRequestClose;
    std::vector<std::string> clipboardTexts() const;

private:
    mutable std::mutex lock;
    Answer answer = Answer::Yes;
    std::thread::id uiThread = std::this_thread::get_id();
    std::vector<std::string> messageTexts;
    std::vector<std::string> askedQuestions;
    std::vector<std::string> statuses;
    int refreshes = 0;
    int slotChanges = 0;
    int closes = 0;
    std::vector<int> tabs;
    std::vector<std::string> groupsShown;
    std::vector<bool> trays;
    std::vector<std::string> clipboard;
};
