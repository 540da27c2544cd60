#pragma once
// The first-time wizard's group-selection page: the base download directory, the genre boxes and
// the Keywords over the group list (the groups panel, selection only). It opens on "binaries";
// the list shows the groups whose names hold any of the Keywords. Leaving it forward merges the
// ticked groups into the program's subscribed groups, as the groups page's OK does; they stay
// when the wizard is cancelled later. The base directory starts as the one set now.
//
// UI thread; owned by the wizard.
#include <wx/wizard.h>

#include <array>
#include <functional>
#include <string>

#include "options/FirstTimeWizard.h"

class COptionsPage2;
class OptionsCommands;
class wxCheckBox;

class CWizard4 : public wxWizardPageSimple {
public:
    // `commands` and `model` outlive the page; `groupsChanged` runs after the subscribed groups
    // were merged (the main window shows them).
    CWizard4(wxWizard* parent, OptionsCommands& commands, FirstTimeWizard& model, std::function<void()> groupsChanged);

    // The base download directory as the page shows it; empty when the page was never shown.
    std::string BaseDir() const;
    bool WasShown() const { return shown; }
    void Cancel();

    // For the program's UI report.
    std::string Report() const;

private:
    void OnShown(wxWizardEvent& event);
    void OnChanging(wxWizardEvent& event);
    void OnGenre(int genre);

    OptionsCommands& commands;
    FirstTimeWizard& model;
    std::function<void()> groupsChanged;
    COptionsPage2* panel = nullptr;
    std::array<wxCheckBox*, FirstTimeWizard::kGenres.size()> genreBoxes{};
    bool shown = false;
};
