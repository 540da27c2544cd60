#pragma once
// The window's side of UiPort: every call, from any thread, is carried over to the UI thread
// with CallAfter and acts there on the main frame (or is dropped once the frame is gone).
// Refreshes and status texts are coalesced: at most one of each waits, and the latest text wins.
// A message box that is waiting or on screen is not raised a second time (OpenMessages).
// Boxes wait until the main window is on screen, or they would open beneath it.
// Questions return futures; closing the window answers every open one with No. A question asked
// on the UI thread itself is shown at once, so a caller there can wait for its answer.
#include <wx/event.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "uiport/UiPort.h"
#include "window/OpenMessages.h"
#include "window/PendingQuestions.h"

class CMainFrame;

class CWxUiPort : public UiPort {
public:
    // `uiThread` is the application object: it lives until the event loop has ended.
    explicit CWxUiPort(wxEvtHandler& uiThread);

    // UI thread: the frame that the calls act on; null once it closes.
    void SetFrame(CMainFrame* frame);
    // UI thread: answers every open question with No, and later ones at once.
    void AnswerPendingQuestions();

    void showMessage(MessageKind kind, const std::string& text) override;
    std::future<Answer> ask(const std::string& question) override;
    bool onUiThread() const override;
    void refreshList() override;
    void copyToClipboard(const std::string& text) override;
    void setStatusText(const std::string& text) override;
    void requestClose() override;
    void slotsChanged() override;
    void selectTab(int tab) override;
    void trayStateChanged(bool busy) override;
    void showGroup(const std::string& name, bool allRowsSelected) override;

private:
    // A box raised while the window is not yet on screen waits for it, or it would open beneath.
    void WhenFrameOnScreen(std::function<void()> show);
    void AskOnUiThread(uint64_t id, const std::string& question);

    wxEvtHandler& uiThread;
    CMainFrame* frame = nullptr;  // UI thread only
    PendingQuestions questions;
    OpenMessages openMessages;
    std::atomic<bool> refreshWaiting{false};
    std::atomic<bool> slotsWaiting{false};
    std::atomic<bool> trayWaiting{false};
    std::atomic<bool> trayBusy{false};
    std::mutex statusLock;  // a leaf lock: guards the two members below
    std::string latestStatus;
    bool statusWaiting = false;
};
