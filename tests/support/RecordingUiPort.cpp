/*
 * Implements the test UI port as a thread-safe recorder. Each override appends its argument, or
 * bumps a counter, under one mutex. The const getters hand back copies of those records, so a test
 * can inspect them while worker threads keep calling in. Questions never block, because ask
 * answers at once with the preset answer.
 */
#include "support/RecordingUiPort.h"

void RecordingUiPort::showMessage(MessageKind, const std::string& text) {
    std::lock_guard guard(lock);
    messageTexts.push_back(text);
}

// The future is already ready when it is returned, so a worker waiting on it gets the preset
// answer at once. A later setAnswer affects only questions asked after it.
std::future<Answer> RecordingUiPort::ask(const std::string& question) {
    std::promise<Answer> reply;
    std::lock_guard guard(lock);
    askedQuestions.push_back(question);
    reply.set_value(answer);
    return reply.get_future();
}

bool RecordingUiPort::onUiThread() const {
    std::lock_guard guard(lock);
    return std::this_thread::get_id() == uiThread;
}

void RecordingUiPort::setUiThread(std::thread::id thread) {
    std::lock_guard guard(lock);
    uiThread = thread;
}

void RecordingUiPort::refreshList() {
    std::lock_guard guard(lock);
    ++refreshes;
}

void RecordingUiPort::setStatusText(const std::string& text) {
    std::lock_guard guard(lock);
    statuses.push_back(text);
}

void RecordingUiPort::requestClose() {
    {
        std::lock_guard guard(lock);
        ++closes;
    }
    // The callback runs after the lock is released. std::mutex is not recursive, so a callback
    // that calls back into this port, such as closeRequests, would otherwise deadlock.
    if (onRequestClose) onRequestClose();
}

void RecordingUiPort::setAnswer(Answer preset) {
    std::lock_guard guard(lock);
    answer = preset;
}

// Returns a copy taken under the lock, so the caller can read it while other threads keep
// appending.
std::vector<std::string> RecordingUiPort::messages() const {
    std::lock_guard guard(lock);
    return messageTexts;
}

std::vector<std::string> RecordingUiPort::questions() const {
    std::lock_guard guard(lock);
    return askedQuestions;
}

std::vector<std::string> RecordingUiPort::statusTexts() const {
    std::lock_guard guard(lock);
    return statuses;
}

int RecordingUiPort::refreshCount() const {
    std::lock_guard guard(lock);
    return refreshes;
}

void RecordingUiPort::slotsChanged() {
    std::lock_guard guard(lock);
    ++slotChanges;
}

int RecordingUiPort::slotsChangedCount() const {
    std::lock_guard guard(lock);
    return slotChanges;
}

int RecordingUiPort::closeRequests() const {
    std::lock_guard guard(lock);
    return closes;
}

void RecordingUiPort::selectTab(int tab) {
    std::lock_guard guard(lock);
    tabs.push_back(tab);
}

std::vector<int> RecordingUiPort::selectedTabs() const {
    std::lock_guard guard(lock);
    return tabs;
}

void RecordingUiPort::showGroup(const std::string& name, bool allRowsSelected) {
    std::lock_guard guard(lock);
    groupsShown.push_back(allRowsSelected ? name + " selected" : name);
}

std::vector<std::string> RecordingUiPort::shownGroups() const {
    std::lock_guard guard(lock);
    return groupsShown;
}

void RecordingUiPort::trayStateChanged(bool busy) {
    std::lock_guard guard(lock);
    trays.push_back(busy);
}

std::vector<bool> RecordingUiPort::trayStates() const {
    std::lock_guard guard(lock);
    return trays;
}

void RecordingUiPort::copyToClipboard(const std::string& text) {
    std::lock_guard guard(lock);
    clipboard.push_back(text);
}

std::vector<std::string> RecordingUiPort::clipboardTexts() const {
    std::lock_guard guard(lock);
    return clipboard;
}
