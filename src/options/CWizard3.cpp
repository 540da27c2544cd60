/*
 * Builds the group-list page and runs the group-list retrieval through a GroupsPageModel that is
 * made on the first scan and reused after that. A scan passes the news-server page's servers, or
 * an empty list when no source was given. It also passes two sinks, which run on the worker and
 * repost to the UI thread with CallAfter. While a scan runs, the scan button and the wizard's Back
 * and Next are disabled, and OnDone restores them.
 */
#include "options/CWizard3.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "options/FirstTimeWizard.h"
#include "options/OptionsCommands.h"
#include "widgets/CMessageBox.h"
#include "widgets/CReportCentre.h"
#include "widgets/CWxText.h"

CWizard3::CWizard3(wxWizard* parent, OptionsCommands& optionsCommands, ServerSource serverSource)
    : wxWizardPageSimple(parent), commands(optionsCommands), servers(std::move(serverSource)) {
    using W = FirstTimeWizard;
    auto* intro = new wxStaticText(this, wxID_ANY, W::kListText);
    auto* label = new wxStaticText(this, wxID_ANY, W::kStatusLabel);
    // Empty until the first scan, as the page has nothing to report before.
    status = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    status->SetMinSize(wxSize(FromDIP(460), FromDIP(24)));
    scan = new wxButton(this, wxID_ANY, W::kScanButton);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(intro, 0, wxBOTTOM, FromDIP(16));
    column->Add(label, 0, wxBOTTOM, FromDIP(4));
    column->Add(status, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    column->Add(scan);
    SetSizer(column);
    scan->Bind(wxEVT_BUTTON, &CWizard3::OnScanNewsgroups, this);
}

// Reset in the body, so the model's retrieval is cancelled before the page's widgets are
// destroyed.
CWizard3::~CWizard3() { model.reset(); }

void CWizard3::Cancel() {
    // Without a model no scan was ever started, so there is nothing to cancel.
    if (model) model->Cancel();
}

void CWizard3::OnScanNewsgroups(wxCommandEvent&) {
    if (!model) {
        // The model is made and initialised on the first scan only; later scans reuse it.
        model = commands.MakeGroupsPage(GroupsPageModel::Use::Full);
        commands.InitGroupsPage(*model);
    }
    // The sinks run on the worker: each carries its values over to this page.
    const bool started = model->StartRetrieval(
        servers ? servers() : ServerList{}, GroupListRetrieval::ConnectAndLogIn,
        [this](const GroupListProgress& progress) {
            CallAfter([this, progress] { status->SetLabel(ToWx(progress.countText)); });
        },
        [this](const GroupListOutcome& outcome) { CallAfter([this, outcome] { OnDone(outcome); }); });
    // When StartRetrieval refuses, the buttons are left as they are.
    if (!started) return;
    scan->Disable();
    EnableWizardButtons(false);
}

void CWizard3::OnDone(const GroupListOutcome& outcome) {
    // An empty message shows no box. The status always gets the ready text with the final count.
    if (!outcome.message.empty()) ShowMessageBox(this, outcome.messageKind, outcome.message);
    status->SetLabel(ToWx(GroupListRetrieval::WizardReadyText(outcome.countText)));
    scan->Enable();
    EnableWizardButtons(true);
}

void CWizard3::EnableWizardButtons(bool enable) {
    const FirstTimeWizard::Buttons buttons =
        enable ? FirstTimeWizard::kRetrievedButtons : FirstTimeWizard::kRetrievingButtons;
    // The wizard's own Back and Next buttons are found by their standard ids on the parent; a
    // missing one is skipped.
    if (wxWindow* back = GetParent()->FindWindow(wxID_BACKWARD)) back->Enable(buttons.back);
    if (wxWindow* next = GetParent()->FindWindow(wxID_FORWARD)) next->Enable(buttons.next);
}

std::string CWizard3::Report() const {
    std::string report = "wizard list status: " + FromWx(status->GetLabel()) + "\n";
    report += "wizard scan at: " + ReportCentre(scan) + "\n";
    report += "wizard scan enabled: " + std::to_string(scan->IsEnabled() ? 1 : 0) + "\n";
    return report;
}
