/*
 * Carries each UiPort call from any thread to the UI thread with CallAfter, where it acts on the
 * frame set by SetFrame, or does nothing while that is null. refreshList, slotsChanged and
 * trayStateChanged each keep an atomic flag, so that at most one of their calls waits in the
 * queue. setStatusText does the same under statusLock. Message boxes and questions pass through
 * WhenFrameOnScreen, and questions carry PendingQuestions ids so that a close can answer them
 * before they are shown.
 */
#include "window/CWxUiPort.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "widgets/CMessageBox.h"
#include "widgets/CWxText.h"
#include "window/CDesktopCommands.h"
#include "window/CMainFrame.h"

CWxUiPort::CWxUiPort(wxEvtHandler& handler) : uiThread(handler) {}

void CWxUiPort::SetFrame(CMainFrame* mainFrame) { frame = mainFrame; }

void CWxUiPort::AnswerPendingQuestions() { questions.Close(); }

void CWxUiPort::showMessage(MessageKind kind, const std::string& text) {
    if (!openMessages.Open(kind, text)) return;  // the same box is waiting or on screen already
    uiThread.CallAfter([this, kind, text] {
        WhenFrameOnScreen([this, kind, text] {
            ShowMessageBox(frame, kind, text);
            openMessages.Closed(kind, text);
        });
    });
}

std::future<Answer> CWxUiPort::ask(const std::string& question) {
    PendingQuestions::Ticket ticket = questions.Add();
    if (ticket.id == 0) return std::move(ticket.answer);  // closing: answered No already
    // Asked by the UI thread itself (a command that reaches a question): the box is shown now,
    // because a caller that waits for the answer would otherwise wait for its own event loop.
    if (onUiThread())
        AskOnUiThread(ticket.id, question);
    else
        uiThread.CallAfter([this, id = ticket.id, question] {
            WhenFrameOnScreen([this, id, question] { AskOnUiThread(id, question); });
        });
    return std::move(ticket.answer);
}

bool CWxUiPort::onUiThread() const { return wxIsMainThread(); }

void CWxUiPort::WhenFrameOnScreen(std::function<void()> show) {
    if (frame)
        frame->WhenOnScreen(std::move(show));
    else
        show();
}

void CWxUiPort::AskOnUiThread(uint64_t id, const std::string& question) {
    if (!questions.IsOpen(id)) return;  // answered by the close meanwhile
    // With no frame the question cannot be shown, so it is answered No rather than left open.
    if (!frame) {
        questions.Answer(id, Answer::No);
        return;
    }
    // wxMessageBox is modal, so this returns only once the box is closed; any choice but Yes
    // counts as No.
    const int choice = wxMessageBox(ToWx(question), "Morlavintex", wxYES_NO | wxICON_QUESTION, frame);
    questions.Answer(id, choice == wxYES ? Answer::Yes : Answer::No);
}

void CWxUiPort::refreshList() {
    // exchange returns the earlier value: when a refresh is already queued, this call adds
    // nothing, because that refresh reads the lists anew when it runs.
    if (refreshWaiting.exchange(true)) return;
    uiThread.CallAfter([this] {
        // The flag is cleared before the refresh, so a refreshList that arrives during
        // OnAppRefresh queues another one.
        refreshWaiting = false;
        if (frame) frame->OnAppRefresh();
    });
}

void CWxUiPort::copyToClipboard(const std::string& text) {
    // The text is captured by value, since the call runs later on the UI thread; when the
    // clipboard cannot be opened, the text is dropped.
    uiThread.CallAfter([text] {
        if (!wxTheClipboard->Open()) return;
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8Unchecked(text.data(), text.size())));
        wxTheClipboard->Close();
    });
}

void CWxUiPort::setStatusText(const std::string& text) {
    {
        std::lock_guard guard(statusLock);
        latestStatus = text;
        // A queued call will read latestStatus when it runs, so storing the newer text is enough.
        if (statusWaiting) return;
        statusWaiting = true;
    }
    uiThread.CallAfter([this] {
        std::string text;
        {
            std::lock_guard guard(statusLock);
            // This takes the text that arrived last and clears the flag under the same lock, so a
            // later call is either picked up here or queues its own.
            text = latestStatus;
            statusWaiting = false;
        }
        if (frame) frame->SetMessageText(text);
    });
}

void CWxUiPort::requestClose() {
    uiThread.CallAfter([this] {
        // Close(false) lets the frame's close handler veto the close.
        if (frame) frame->Close(false);
    });
}

void CWxUiPort::selectTab(int tab) {
    uiThread.CallAfter([this, tab] {
        if (frame) frame->SelectTab(tab);
    });
}

void CWxUiPort::showGroup(const std::string& name, bool allRowsSelected) {
    uiThread.CallAfter([this, name, allRowsSelected] {
        if (frame) frame->ShowGroup(name, allRowsSelected);
    });
}

void CWxUiPort::slotsChanged() {
    if (slotsWaiting.exchange(true)) return;
    uiThread.CallAfter([this] {
        slotsWaiting = false;
        if (frame) frame->OnSlotsChanged();
    });
}

void CWxUiPort::trayStateChanged(bool busy) {
    // The state is stored before the flag is tested, so a queued call shows the newest state when
    // it runs.
    trayBusy = busy;
    if (trayWaiting.exchange(true)) return;
    uiThread.CallAfter([this] {
        trayWaiting = false;
        if (frame) frame->Desktop().TrayStateChanged(trayBusy);
    });
}
