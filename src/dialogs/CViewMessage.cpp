#include "dialogs/CViewMessage.h"

#include "dialogs/CMessageLayout.h"
#include "widgets/CWindowPoints.h"
#include "widgets/CWxText.h"

CViewMessage::CViewMessage(wxWindow* parent, ArticleConnect connect)
    : wxDialog(parent, wxID_ANY, "Read Message", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      job(std::move(connect), [this](ArticleFetchJob::Event event) {
          CallAfter([this, event = std::move(event)] { OnFetchEvent(event); });
      }) {
    edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    status = new wxStaticText(this, wxID_ANY, "Ready.", wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    reply = new wxButton(this, wxID_ANY, "Post Reply");
    close = new wxButton(this, wxID_OK, "Close");  // the dialog's own OK: it hides the window
    close->SetDefault();

    LayOutMessageWindow(*this, edit, 0, status, reply, close);
    SetClientSize(ConvertDialogToPixels(wxSize(264, 238)));
    CentreOnParent();

    reply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onPostReply) onPostReply(FromWx(edit->GetValue()));
    });
    // Close, Escape and the close box hide the window: a fetch still under way is no longer
    // wanted, and its connection goes at once.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) job.Cancel();
    });
}

// The fetch threads must be gone before the window: their last CallAfter, if any, is dropped
// with it.
CViewMessage::~CViewMessage() { job.Stop(); }

void CViewMessage::Begin() {
    Show();
    Raise();
    edit->Clear();
}

void CViewMessage::OnFetchEvent(const ArticleFetchJob::Event& event) {
    if (event.fetch != job.Current()) return;  // an older fetch's, on its way before the newer began
    status->SetLabel(ToWx(event.status));
    if (event.finished) edit->ChangeValue(ToWxLines(event.text));
    Layout();
}

std::string CViewMessage::TextShown() const { return FromWx(edit->GetValue()); }
std::string CViewMessage::StatusShown() const { return FromWx(status->GetLabel()); }
wxPoint CViewMessage::ReplyButtonCentre() const { return ScreenCentre(*reply); }
wxPoint CViewMessage::CloseButtonCentre() const { return ScreenCentre(*close); }
