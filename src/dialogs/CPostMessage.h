#pragma once
// The Post Message window: one editable text, headers included, pre-filled from a
// PostMessageModel; Post! posts it on a thread of its own (PostJob) while the window stays open,
// and the server's answer comes as a box. Modal, on the stack of the command that shows it;
// closing it cancels a post under way and waits for its thread.
//
// UI thread only. The posting thread reaches the window only through CallAfter, and the
// destructor stops that thread before anything of the window goes.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "dialogs/PostJob.h"
#include "dialogs/PostMessageModel.h"

class CPostMessage : public wxDialog {
public:
    // Shows a box (text, wx icon flag, parent) the way the program's message commands do.
    using ShowBox = std::function<void(const std::string& text, long icon, wxWindow* parent)>;

    // `model` has passed RefusedHeader. `connect` makes the posting thread's connection.
    CPostMessage(wxWindow* parent, const PostMessageModel& model, PostJob::Connect connect, ShowBox showBox);
    ~CPostMessage() override;

    // The window's close: cancels a post under way without waiting (JoinBy waits).
    PostJob& Job() { return job; }

    // What the window shows, for the program's UI report.
    std::string TextShown() const;
    std::string StatusShown() const;
    bool PostEnabled() const { return post->IsEnabled(); }
    wxPoint PostButtonCentre() const;
    wxPoint CloseButtonCentre() const;
    wxPoint TextCentre() const;

private:
    void OnPost(wxCommandEvent& event);
    void OnPosted(const PostOutcome& outcome);
    // The idle update of the status line and the Post! button.
    void ShowState();

    wxTextCtrl* edit = nullptr;
    wxStaticText* status = nullptr;
    wxButton* post = nullptr;
    wxButton* close = nullptr;
    ShowBox showBox;
    PostJob job;
    wxTimer tick;  // the status line follows the posting thread while the window is open
};
