#pragma once
// The Read Message window: one article's whole text (headers, an empty line, the body),
// read-only, with a status line, Post Reply and Close. Modeless and resizable; Close, the close
// box and Escape only hide it (a fetch under way is cancelled), and the next Read Message shows
// it again with a new fetch. The frame's message commands make it on the first Read Message and
// keep it as long as the frame.
//
// Fetches run on the window's ArticleFetchJob; their events reach the window through CallAfter
// as copies, and an event of any fetch but the newest is dropped. The destructor stops every
// fetch before anything of the window goes.
//
// UI thread only.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "dialogs/ArticleFetchJob.h"

class CViewMessage : public wxDialog {
public:
    // `connect` connects a fetch to one server (MessageCommands::ReadConnect).
    CViewMessage(wxWindow* parent, ArticleConnect connect);
    ~CViewMessage() override;

    // Shows the window with an empty text, as a new fetch (on Job()) is about to start.
    void Begin();
    ArticleFetchJob& Job() { return job; }

    // Post Reply, with the text the window shows now (the frame's commands answer it).
    std::function<void(const std::string& shownText)> onPostReply;

    // What the window shows, for the program's UI report.
    std::string TextShown() const;
    std::string StatusShown() const;
    wxPoint ReplyButtonCentre() const;
    wxPoint CloseButtonCentre() const;

private:
    void OnFetchEvent(const ArticleFetchJob::Event& event);

    wxTextCtrl* edit = nullptr;
    wxStaticText* status = nullptr;
    wxButton* reply = nullptr;
    wxButton* close = nullptr;
    ArticleFetchJob job;
};
