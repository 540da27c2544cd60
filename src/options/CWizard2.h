#pragma once
// The first-time wizard's news-server page: the host box, Auto Search, the status line, the
// user name, the password (masked) and SSL. The search is ServerDetection's, on its own worker:
// the page stays responsive, Back and Cancel stop it, and Back never searches. Next searches
// again with what the boxes hold and moves on only when the typed host was found; that server,
// with the page's user name, password and SSL choice, is Servers(). A guessed host that the
// search puts into the host box takes the user name and password away; when it is the one found
// the page stays and names it, and the user's next Next (a search from it) confirms it.
//
// Test switches: MORLAVINTEX_DETECT_TYPED_HOST_ONLY=1 tries the typed host only;
// MORLAVINTEX_DETECT_GUESSES="<name> ..." tries those names after it instead of "news", "nntp"
// and the gateways' names.
//
// UI thread; owned by the wizard. The search's events reach the page through its own event
// queue, and the page stops and joins the search before its widgets go.
#include <wx/wizard.h>

#include <memory>
#include <string>
#include <vector>

#include "options/ServerDetection.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CWizard2 : public wxWizardPageSimple {
public:
    explicit CWizard2(wxWizard* parent);
    ~CWizard2() override;

    // The server recorded when the page was left forward (none or one).
    std::vector<Newsserver> Servers() const { return detection->Servers(); }
    // Stops a running search (the wizard is cancelled).
    void StopSearch() { detection->Stop(); }

    // For the program's UI report.
    std::string Report() const;

private:
    ServerDetection::Request Request() const;
    void OnAutoSearch(wxCommandEvent&);
    void OnChanging(wxWizardEvent& event);
    void OnFinished(const ServerDetection::Outcome& outcome);
    // A candidate that accepted a connection goes into the host box.
    void ShowCandidate(const std::string& candidate);

    wxTextCtrl* host = nullptr;
    wxButton* autoSearch = nullptr;
    wxStaticText* status = nullptr;
    wxTextCtrl* user = nullptr;
    wxTextCtrl* password = nullptr;
    wxCheckBox* ssl = nullptr;
    bool leaving = false;  // a found server lets the page go forward once
    std::unique_ptr<ServerDetection> detection;  // last: stopped and joined first
};
