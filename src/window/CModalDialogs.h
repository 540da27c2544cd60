#pragma once
// Keeps count of the modal dialogs and message boxes on screen, so that the main window is never
// destroyed under one: a dialog's ShowModal still runs on the stack below the close, and the
// code after it still uses the window.
//
// Once Ending() starts (the desktop session ends), every open dialog, message boxes included, is
// closed as if cancelled, innermost first, and any dialog opened later returns Cancel at once
// without showing.
// WhenNoneOpen then runs its action on the UI thread as soon as the last one has gone.
//
// UI thread only. Registered with the toolkit while the object lives; the main window owns it.
#include <wx/event.h>
#include <wx/modalhook.h>

#include <functional>
#include <vector>

class CModalDialogs : public wxModalDialogHook {
public:
    // `owner` carries the waiting actions to the UI thread's next turn; they are dropped when it
    // is destroyed first.
    explicit CModalDialogs(wxEvtHandler& owner);
    ~CModalDialogs() override;

    bool AnyOpen() const { return !open.empty(); }
    // Ends every open dialog and cancels every later one.
    void Ending();
    // Runs `action` once no dialog is open: now when none is, else after the last one closes.
    void WhenNoneOpen(std::function<void()> action);

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // Ends the dialog opened last, as if cancelled.
    void EndInnermost();
    void RunWaiting();

    wxEvtHandler& owner;
    std::vector<wxDialog*> open;
    std::vector<std::function<void()>> waiting;
    bool ending = false;
};
