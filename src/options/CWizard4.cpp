/*
 * Builds the group-selection page around a selection-only groups panel and keeps it in step with
 * the FirstTimeWizard genre and keyword state. The panel loads its groups each time the wizard
 * shows this page. Its search text is set from the model at that point and after each genre box
 * change. Leaving forward commits the panel's ticked groups through the commands, then calls the
 * groupsChanged callback if one was given.
 */
#include "options/CWizard4.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "options/COptionsPage2.h"
#include "options/OptionsCommands.h"
#include "widgets/CReportCentre.h"

CWizard4::CWizard4(wxWizard* parent, OptionsCommands& optionsCommands, FirstTimeWizard& wizardModel,
                   std::function<void()> changed)
    : wxWizardPageSimple(parent), commands(optionsCommands), model(wizardModel), groupsChanged(std::move(changed)) {
    using W = FirstTimeWizard;
    auto* genresText = new wxStaticText(this, wxID_ANY, W::kGenresText);
    auto* genres = new wxBoxSizer(wxHORIZONTAL);
    for (size_t genre = 0; genre < W::kGenres.size(); ++genre) {
        genreBoxes[genre] = new wxCheckBox(this, wxID_ANY, W::kGenres[genre].label);
        genres->Add(genreBoxes[genre], 0, wxRIGHT, FromDIP(12));
        // Each box captures its own index, so one handler serves all the genres.
        genreBoxes[genre]->Bind(wxEVT_CHECKBOX, [this, genre](wxCommandEvent&) { OnGenre(static_cast<int>(genre)); });
    }
    panel = new COptionsPage2(this, commands, GroupsPageModel::Use::SelectionOnly, {});
    panel->SetSearchLabel(W::kKeywordsLabel);
    panel->SetListLabel(W::kSelectText);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(genresText, 0, wxBOTTOM, FromDIP(6));
    column->Add(genres, 0, wxBOTTOM, FromDIP(10));
    column->Add(panel, 1, wxEXPAND);
    SetSizer(column);
    SetMinSize(FromDIP(wxSize(640, 420)));
    // The page-shown event is bound on the wizard, so OnShown filters for this page and skips the
    // event so that other handlers still see it.
    parent->Bind(wxEVT_WIZARD_PAGE_SHOWN, &CWizard4::OnShown, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizard4::OnChanging, this);
}

// Empty until the page has been shown, because the panel's directory is read only after that.
std::string CWizard4::BaseDir() const { return shown ? panel->BaseDir() : std::string(); }

void CWizard4::Cancel() { panel->Cancel(); }

void CWizard4::OnShown(wxWizardEvent& event) {
    event.Skip();
    if (event.GetPage() != this) return;
    shown = true;
    panel->ShowGroups();
    // Shown again after a new scan: the list counts its rows anew.
    panel->SetSearchText(model.ShowSelectPage());
}

// Forward: the ticked groups become the subscribed groups (the directories of new ones under the
// base directory), as the groups page's OK does.
void CWizard4::OnChanging(wxWizardEvent& event) {
    // Going backward, or with no model on the panel yet, commits nothing.
    if (!event.GetDirection() || !panel->Model()) return;
    commands.CommitGroups(*panel->Model(), false);
    if (groupsChanged) groupsChanged();
}

void CWizard4::OnGenre(int genre) {
    // The typed keywords are stored in the model first, so they are part of the state SetGenre
    // works from when it returns the new search text.
    model.SetKeywords(panel->SearchText());
    panel->SetSearchText(model.SetGenre(genre, genreBoxes[genre]->GetValue()));
}

std::string CWizard4::Report() const {
    std::string report = panel->Report("wizard ");
    for (size_t genre = 0; genre < genreBoxes.size(); ++genre)
        report += "wizard genre " + std::to_string(genre) + " at: " + ReportCentre(genreBoxes[genre]) + "\n";
    return report;
}
