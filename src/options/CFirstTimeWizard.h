#pragma once
// The first-time wizard's window: a wxWizard with the welcome page, the news-server page, the
// group-list page, the group-selection page and the closing page, in that order. What the pages decide is FirstTimeWizard's and
// ServerDetection's; Finish hands back what ApplyWizardResult takes over.
//
// UI thread; lives on the stack of the command that runs it.
#include <wx/wizard.h>

#include <functional>
#include <optional>
#include <string>

#include "options/FirstTimeWizard.h"

class CWizard1;
class CWizard2;
class CWizard3;
class CWizard4;
class CWizard6;
class OptionsCommands;

class CFirstTimeWizard : public wxWizard {
public:
    // `baseDir`: the base download directory as it stands (the wizard keeps it unless changed).
    // `commands` outlives the wizard; `groupsChanged` runs after the subscribed groups changed.
    CFirstTimeWizard(wxWindow* parent, OptionsCommands& commands, std::string baseDir,
                     std::function<void()> groupsChanged);

    // Runs the wizard modally: what Finish takes over, or none when it was cancelled.
    std::optional<WizardResult> Run();

    // For the program's UI report: the page shown, its texts and where its controls are.
    std::string Report() const;

private:
    void OnCancel(wxWizardEvent& event);

    int PageIndex(const wxWizardPage* page) const;

    FirstTimeWizard model;
    std::string baseDir;
    CWizard1* welcome = nullptr;
    CWizard2* server = nullptr;
    CWizard3* list = nullptr;
    CWizard4* select = nullptr;
    CWizard6* finish = nullptr;
};
