#pragma once
// The first-time wizard's group-list page: "Scan newsgroups" fetches the list of groups from the
// server the news-server page found, into the program's group list, on a worker. While it runs
// the wizard offers neither Back nor Next (Cancel stops it); at its end the status says "Ready.
// Scanned N groups. Click next to continue." and both come back. A second scan is refused while
// one runs.
//
// UI thread; owned by the wizard. The retrieval's sinks reach the page through its own event
// queue, and its model cancels the retrieval before the page's widgets go: nothing of it
// reaches the page afterwards, and it ends on its own.
#include <wx/wizard.h>

#include <functional>
#include <memory>
#include <string>

#include "options/GroupListRetrieval.h"
#include "options/GroupsPageModel.h"

class OptionsCommands;
class wxButton;
class wxStaticText;

class CWizard3 : public wxWizardPageSimple {
public:
    using ServerSource = std::function<ServerList()>;
    // `commands` outlives the page; `servers`: the news-server page's recorded server.
    CWizard3(wxWizard* parent, OptionsCommands& commands, ServerSource servers);
    ~CWizard3() override;

    // Cancels a running retrieval without waiting for it (the wizard is cancelled).
    void Cancel();

    // For the program's UI report.
    std::string Report() const;

private:
    void OnScanNewsgroups(wxCommandEvent&);
    void OnDone(const GroupListOutcome& outcome);
    void EnableWizardButtons(bool enable);

    OptionsCommands& commands;
    ServerSource servers;
    wxStaticText* status = nullptr;
    wxButton* scan = nullptr;
    std::unique_ptr<GroupsPageModel> model;  // last: its retrieval is cancelled first
};
