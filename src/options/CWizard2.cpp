/*
 * Builds the news-server page and drives a ServerDetection search from it. Auto Search and every
 * forward page change start a search with the boxes' current contents. The forward change is
 * vetoed first. The page moves on only when OnFinished, after a Next search that found a host it
 * did not guess, sets `leaving` and calls ShowPage. The page-changing event that call sends is let
 * through by the flag. The search's callbacks run on its worker and are reposted with CallAfter,
 * so the widgets are touched only on the UI thread.
 */
#include "options/CWizard2.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <sstream>

#include "options/FirstTimeWizard.h"
#include "widgets/CReportCentre.h"
#include "widgets/CWxText.h"

namespace {
// Builds the search's settings from two environment variables. With neither set, `guesses` stays
// without a value. The typed-host-only variable set to exactly "1" gives an empty list. The
// guesses variable, when present, gives its whitespace-separated names: "a b" becomes {"a", "b"}.
ServerDetection::Config DetectionConfig() {
    ServerDetection::Config config;
    const char* typedOnly = std::getenv("MORLAVINTEX_DETECT_TYPED_HOST_ONLY");
    // Only the exact text "1" counts; any other value is ignored.
    if (typedOnly && std::string(typedOnly) == "1") config.guesses.emplace();
    if (const char* guesses = std::getenv("MORLAVINTEX_DETECT_GUESSES")) {
        // emplace replaces a list already set above with an empty one, so this variable wins when
        // both are set.
        config.guesses.emplace();
        std::istringstream names(guesses);
        for (std::string name; names >> name;) config.guesses->push_back(name);
    }
    return config;
}

}  // namespace

CWizard2::CWizard2(wxWizard* parent) : wxWizardPageSimple(parent) {
    using W = FirstTimeWizard;
    auto* intro = new wxStaticText(this, wxID_ANY, W::kAutoSearchText);
    autoSearch = new wxButton(this, wxID_ANY, W::kAutoSearchButton);
    auto* manual = new wxStaticText(this, wxID_ANY, W::kManualText);
    manual->Wrap(FromDIP(460));
    host = new wxTextCtrl(this, wxID_ANY);
    status = new wxStaticText(this, wxID_ANY, ServerDetection::kReady, wxDefaultPosition, wxDefaultSize,
                              wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    status->SetMinSize(wxSize(FromDIP(460), FromDIP(44)));
    user = new wxTextCtrl(this, wxID_ANY);
    password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    ssl = new wxCheckBox(this, wxID_ANY, W::kSslLabel);

    auto* fields = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    fields->AddGrowableCol(1);
    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, text); };
    fields->Add(label(W::kServerLabel), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(host, 1, wxEXPAND);
    fields->Add(label(W::kUserLabel), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(user, 1, wxEXPAND);
    fields->Add(label(W::kPasswordLabel), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(password, 1, wxEXPAND);
    // The empty cell in the label column puts the SSL box under the entry fields.
    fields->AddSpacer(0);
    fields->Add(ssl);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(intro, 0, wxBOTTOM, FromDIP(6));
    column->Add(autoSearch, 0, wxBOTTOM, FromDIP(14));
    column->Add(manual, 0, wxBOTTOM, FromDIP(6));
    column->Add(fields, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    column->Add(label(W::kStatusLabel), 0, wxBOTTOM, FromDIP(4));
    column->Add(status, 0, wxEXPAND);
    SetSizer(column);

    autoSearch->Bind(wxEVT_BUTTON, &CWizard2::OnAutoSearch, this);
    // The page-changing event goes to the page being left, so it is bound on the page itself.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizard2::OnChanging, this);

    // Called on the search's worker: each is carried to this page's queue.
    ServerDetection::Events events;
    events.status = [this](const std::string& text) { CallAfter([this, text] { status->SetLabel(ToWx(text)); }); };
    events.connected = [this](const std::string& found) { CallAfter([this, found] { ShowCandidate(found); }); };
    // The search asks for a login only by moving focus to the user box; nothing here waits for the
    // input.
    events.askForLogin = [this] { CallAfter([this] { user->SetFocus(); }); };
    events.finished = [this](const ServerDetection::Outcome& outcome) {
        CallAfter([this, outcome] { OnFinished(outcome); });
    };
    // The events capture `this`. The destructor resets `detection` before the page's child widgets
    // are destroyed.
    detection = std::make_unique<ServerDetection>(DetectionConfig(), std::move(events));
}

// Reset in the body, so the search is ended before the base window destroys the widgets its
// callbacks use.
CWizard2::~CWizard2() { detection.reset(); }

ServerDetection::Request CWizard2::Request() const {
    // The fields go in the order the Request aggregate takes them: host, user, password, SSL.
    return {FromWx(host->GetValue()), FromWx(user->GetValue()), FromWx(password->GetValue()), ssl->GetValue()};
}

void CWizard2::OnAutoSearch(wxCommandEvent&) {
    // When Start refuses, the button stays enabled. After a started search, OnFinished enables it
    // again.
    if (detection->Start(Request(), ServerDetection::Purpose::AutoSearch)) autoSearch->Disable();
}

// Forward: the page is left only after a search finds a server. Back stops a search and never
// starts one.
void CWizard2::OnChanging(wxWizardEvent& event) {
    // Backward: the change goes ahead unvetoed, and any running search is stopped.
    if (!event.GetDirection()) {
        detection->Stop();
        return;
    }
    // This is the one change that OnFinished starts through ShowPage. The flag is cleared so that
    // the next forward click searches again.
    if (leaving) {
        leaving = false;
        return;
    }
    // Every user Next is vetoed and turned into a search; moving on waits for OnFinished.
    event.Veto();
    if (detection->Start(Request(), ServerDetection::Purpose::Next)) autoSearch->Disable();
}

// The user name and password were typed for the host in the box: another name there takes
// them away, so that they can only go with the host they were typed for.
void CWizard2::ShowCandidate(const std::string& candidate) {
    const wxString name = ToWx(candidate);
    // When the name is the same, nothing changes, so the typed user name and password stay.
    if (host->GetValue() == name) return;
    host->ChangeValue(name);
    user->ChangeValue(wxString());
    password->ChangeValue(wxString());
}

// A guessed server is not left for: the page shows its name and waits for the user's Next.
void CWizard2::OnFinished(const ServerDetection::Outcome& outcome) {
    autoSearch->Enable();
    // The page moves on only after a Next search that found a host it did not guess and was not
    // stopped. An Auto Search result only ends with the button enabled again.
    if (outcome.purpose != ServerDetection::Purpose::Next || !outcome.found || outcome.guessed || outcome.stopped)
        return;
    auto* wizard = static_cast<wxWizard*>(GetParent());
    // The wizard may have moved to another page during the search, and a page with no next page
    // has nowhere to go.
    if (wizard->GetCurrentPage() != this || !GetNext()) return;
    leaving = true;
    // ShowPage sends the page-changing event back into OnChanging, which sees `leaving`. If the
    // change fails, the flag is cleared so that it cannot let a later unsearched Next through.
    if (!wizard->ShowPage(GetNext(), true)) leaving = false;
}

std::string CWizard2::Report() const {
    std::string report = "wizard status: " + FromWx(status->GetLabel()) + "\n";
    report += "wizard host: " + FromWx(host->GetValue()) + "\n";
    report += "wizard host at: " + ReportCentre(host) + "\n";
    report += "wizard user: " + FromWx(user->GetValue()) + "\n";
    report += "wizard user at: " + ReportCentre(user) + "\n";
    // Only whether a password is present is reported, never its text.
    report += "wizard password set: " + std::to_string(password->IsEmpty() ? 0 : 1) + "\n";
    report += "wizard password at: " + ReportCentre(password) + "\n";
    report += "wizard auto search enabled: " + std::to_string(autoSearch->IsEnabled() ? 1 : 0) + "\n";
    report += "wizard password masked: " + std::to_string(password->HasFlag(wxTE_PASSWORD) ? 1 : 0) + "\n";
    return report;
}
