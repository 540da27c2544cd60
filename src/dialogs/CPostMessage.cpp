#include "dialogs/CPostMessage.h"

#include <wx/msgdlg.h>

#include "dialogs/ArticleText.h"
#include "dialogs/CMessageLayout.h"
#include "widgets/CWindowPoints.h"
#include "widgets/CWxText.h"

namespace {
constexpr int kStateTickMs = 200;
}  // namespace

CPostMessage::CPostMessage(wxWindow* parent, const PostMessageModel& model, PostJob::Connect connect, ShowBox box)
    : wxDialog(parent, wxID_ANY, "Post Message", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      showBox(std::move(box)),
      job(std::move(connect), [this](const PostOutcome& outcome) { CallAfter([this, outcome] { OnPosted(outcome); }); }),
      tick(this) {
    edit = new wxTextCtrl(this, wxID_ANY, ToWxLines(model.InitialText()), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL);
    status = new wxStaticText(this, wxID_ANY, "Ready.", wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    post = new wxButton(this, wxID_OK, "Post!");
    close = new wxButton(this, wxID_CANCEL, "Close");
    post->SetDefault();

    LayOutMessageWindow(*this, edit, 2, status, post, close);
    SetClientSize(ConvertDialogToPixels(wxSize(328, 223)));

    Bind(wxEVT_BUTTON, &CPostMessage::OnPost, this, wxID_OK);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowState(); });
    tick.Start(kStateTickMs);
    CentreOnParent();
}

// The posting thread must be gone before anything it calls back into: its last CallAfter, if
// any, is dropped with the window.
CPostMessage::~CPostMessage() {
    tick.Stop();
    job.Stop();
}

// Post!: the text as it is now, in its wire form; a text that cannot be posted says why and
// nothing is sent. While a post runs the click is ignored.
void CPostMessage::OnPost(wxCommandEvent&) {
    const ArticleTextResult article = ArticleText(FromWx(edit->GetValue()));
    if (!article.error.empty()) {
        showBox(article.error, wxICON_ERROR, this);
        return;
    }
    job.Start(article.wire);
    ShowState();
}

// A 240 reply shows alone (information icon); a refused post shows the error and the reply.
// A post that found no connection shows no box: the status line says why.
void CPostMessage::OnPosted(const PostOutcome& outcome) {
    ShowState();
    const std::string text = outcome.MessageText();
    if (text.empty()) return;
    showBox(text, outcome.result == PostOutcome::Result::Posted ? wxICON_INFORMATION : wxICON_ERROR, this);
}

void CPostMessage::ShowState() {
    const wxString shown = ToWx(job.Status());
    if (status->GetLabel() != shown) {
        status->SetLabel(shown);
        Layout();
    }
    const bool idle = !job.Busy();
    // A button that goes grey under the keyboard focus leaves the window without one, and its
    // keys, Escape (Close) among them, go nowhere: the focus moves to the text first.
    if (!idle && post->HasFocus()) edit->SetFocus();
    post->Enable(idle);
}

std::string CPostMessage::TextShown() const { return FromWx(edit->GetValue()); }
std::string CPostMessage::StatusShown() const { return FromWx(status->GetLabel()); }
wxPoint CPostMessage::PostButtonCentre() const { return ScreenCentre(*post); }
wxPoint CPostMessage::CloseButtonCentre() const { return ScreenCentre(*close); }
wxPoint CPostMessage::TextCentre() const { return ScreenCentre(*edit); }
