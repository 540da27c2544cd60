#include "options/CFirstTimeWizard.h"

#include <wx/sizer.h>

#include "options/CWizard1.h"
#include "options/CWizard2.h"
#include "options/CWizard6.h"
#include "window/CReportCentre.h"
#include "window/CWxText.h"

CFirstTimeWizard::CFirstTimeWizard(wxWindow* parent, std::string base)
    : wxWizard(parent, wxID_ANY, ToWx(FirstTimeWizard::PageTitle(FirstTimeWizard::kWelcomePage))),
      baseDir(std::move(base)) {
    welcome = new CWizard1(this);
    server = new CWizard2(this);
    finish = new CWizard6(this);
    wxWizardPageSimple::Chain(welcome, server);
    wxWizardPageSimple::Chain(server, finish);
    GetPageAreaSizer()->Add(welcome);
    GetPageAreaSizer()->Add(server);
    GetPageAreaSizer()->Add(finish);
    // The title bar names the page shown.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        event.Skip();
        const int page = event.GetPage() == server ? FirstTimeWizard::kServerPage
                         : event.GetPage() == finish ? FirstTimeWizard::kFinishPage
                                                     : FirstTimeWizard::kWelcomePage;
        SetTitle(ToWx(FirstTimeWizard::PageTitle(page)));
    });
    Bind(wxEVT_WIZARD_CANCEL, &CFirstTimeWizard::OnCancel, this);
}

std::optional<WizardResult> CFirstTimeWizard::Run() {
    if (!RunWizard(welcome)) return std::nullopt;
    return WizardResult{server->Servers(), baseDir};
}

void CFirstTimeWizard::OnCancel(wxWizardEvent& event) {
    event.Skip();
    server->StopSearch();
}

std::string CFirstTimeWizard::Report() const {
    const wxWizardPage* page = GetCurrentPage();
    const int shown = page == server ? FirstTimeWizard::kServerPage
                      : page == finish ? FirstTimeWizard::kFinishPage
                                       : FirstTimeWizard::kWelcomePage;
    std::string report = "wizard shown: 1\n";
    report += "wizard page: " + std::string(FirstTimeWizard::PageTitle(shown)) + "\n";
    report += "wizard next at: " + ReportCentre(FindWindow(wxID_FORWARD)) + "\n";
    report += "wizard back at: " + ReportCentre(FindWindow(wxID_BACKWARD)) + "\n";
    report += "wizard cancel at: " + ReportCentre(FindWindow(wxID_CANCEL)) + "\n";
    if (page == server) report += server->Report();
    return report;
}
