#pragma once
// The window's side for the end-to-end bench programs, on a console: messages go to standard
// error and are counted, questions are answered Yes, everything else is dropped.
#include <future>
#include <iostream>
#include <mutex>
#include <string>

#include "uiport/UiPort.h"

class ConsoleUiPort : public UiPort {
public:
    void showMessage(MessageKind, const std::string& text) override {
        std::lock_guard guard(lock);
        std::cerr << "message: " << text << "\n";
        ++shown;
    }
    std::future<Answer> ask(const std::string&) override {
        std::promise<Answer> yes;
        yes.set_value(Answer::Yes);
        return yes.get_future();
    }
    bool onUiThread() const override { return false; }  // no event loop: nothing waits for one
    void refreshList() override {}
    void copyToClipboard(const std::string&) override {}
    void setStatusText(const std::string&) override {}
    void slotsChanged() override {}
    void selectTab(int) override {}
    void showGroup(const std::string&, bool) override {}
    void requestClose() override {}
    void trayStateChanged(bool) override {}

    // How many messages were shown.
    int Shown() {
        std::lock_guard guard(lock);
        return shown;
    }

private:
    std::mutex lock;
    int shown = 0;
};
