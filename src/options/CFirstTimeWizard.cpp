/*
 * Builds the first-time wizard from five pages chained in a fixed order, runs it modally and turns
 * a finished run into a WizardResult. The group-list page asks the server page for its servers
 * through a lambda, and the selection page shares the wizard's FirstTimeWizard model. A
 * page-changed handler retitles the window, and a cancel stops work on the server, list and
 * selection pages. Report describes the page shown and the wizard's buttons, then adds that page's
 * own report.
 */
#include "options/CFirstTimeWizard.h"

#include <wx/sizer.h>

#include "options/CWizard1.h"
#include "options/CWizard2.h"
#include "options/CWizard3.h"
#include "options/CWizard4.h"
#include "options/CWizard6.h"
#include "widgets/CReportCentre.h"
#include "widgets/CWxText.h"

CFirstTimeWizard::CFirstTimeWizard(wxWindow* parent, OptionsCommands& commands, std::string base,
                                   std::function<void()> groupsChanged)
    : wxWizard(parent, wxID_ANY, ToWx(FirstTimeWizard::PageTitle(FirstTimeWizard::kWelcomePage))),
      baseDir(std::move(base)) {
    welcome = new CWizard1(this);
    server = new CWizard2(this);
    // The lambda reads server->Servers() each time it runs, so the list page gets the servers as
    // they stand when it asks, not as they were when the wizard was built.
    list = new CWizard3(this, commands, [this] { return ServerList(server->Servers()); });
    select = new CWizard4(this, commands, model, std::move(groupsChanged));
    finish = new CWizard6(this);
    wxWizardPageSimple::Chain(welcome, server);
    wxWizardPageSimple::Chain(server, list);
    wxWizardPageSimple::Chain(list, select);
    wxWizardPageSimple::Chain(select, finish);
    // Adding every page to the page-area sizer lets the wizard size itself to fit the largest
    // page.
    for (wxWizardPage* page : std::initializer_list<wxWizardPage*>{welcome, server, list, select, finish})
        GetPageAreaSizer()->Add(page);
    // The title bar names the page shown.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        // Skip lets other handlers see the page change as well.
        event.Skip();
        SetTitle(ToWx(FirstTimeWizard::PageTitle(PageIndex(event.GetPage()))));
    });
    Bind(wxEVT_WIZARD_CANCEL, &CFirstTimeWizard::OnCancel, this);
}

std::optional<WizardResult> CFirstTimeWizard::Run() {
    if (!RunWizard(welcome)) return std::nullopt;
    // The base directory comes from the selection page only if that page was shown. A run that
    // never reached it keeps the directory passed to the constructor.
    return WizardResult{server->Servers(), select->WasShown() ? select->BaseDir() : baseDir};
}

void CFirstTimeWizard::OnCancel(wxWizardEvent& event) {
    // Skip lets the cancel go ahead rather than vetoing it. The server page's search and the list
    // and selection pages' work are stopped before the wizard closes.
    event.Skip();
    server->StopSearch();
    list->Cancel();
    select->Cancel();
}

int CFirstTimeWizard::PageIndex(const wxWizardPage* page) const {
    if (page == server) return FirstTimeWizard::kServerPage;
    if (page == list) return FirstTimeWizard::kListPage;
    if (page == select) return FirstTimeWizard::kSelectPage;
    if (page == finish) return FirstTimeWizard::kFinishPage;
    // The welcome page, and any page not matched above, maps to the welcome index.
    return FirstTimeWizard::kWelcomePage;
}

std::string CFirstTimeWizard::Report() const {
    const wxWizardPage* page = GetCurrentPage();
    std::string report = "wizard shown: 1\n";
    report += "wizard page: " + std::string(FirstTimeWizard::PageTitle(PageIndex(page))) + "\n";
    report += "wizard next at: " + ReportCentre(FindWindow(wxID_FORWARD)) + "\n";
    report += "wizard next enabled: " + std::to_string(FindWindow(wxID_FORWARD)->IsEnabled() ? 1 : 0) + "\n";
    report += "wizard back at: " + ReportCentre(FindWindow(wxID_BACKWARD)) + "\n";
    report += "wizard cancel at: " + ReportCentre(FindWindow(wxID_CANCEL)) + "\n";
    // Only the page shown adds its own lines; the welcome and closing pages add none.
    if (page == server) report += server->Report();
    if (page == list) report += list->Report();
    if (page == select) report += select->Report();
    return report;
}
