#pragma once
// The Advanced page: the settings tree of AdvancedSettingsModel on a property grid. Groups are
// categories, check boxes are boolean properties, the radio group is a choice, numbers are
// integers with a spin button, passed to the model as their decimal text. Every change (mouse or
// keyboard) goes to the model, and each item it reports as changed is shown anew. Property names
// are the items' indexes.
//
// UI thread only; the model outlives the page.
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>

#include <string>
#include <vector>

class AdvancedSettingsModel;

class COptionsPage5 : public wxPanel {
public:
    COptionsPage5(wxWindow* parent, AdvancedSettingsModel& model);

    // Takes the text still being typed in the open editor, as Enter would. False when the grid
    // refused it (it has told the user).
    bool CommitEditor();
    // Selects the item (a value out of its range) and puts the keyboard focus into its editor.
    void FocusItem(size_t item);
    std::string Report(const std::string& prefix) const;

private:
    void Build();
    void OnChanged(wxPropertyGridEvent& event);
    // The item's value from the model into its property.
    void ShowValue(size_t item);

    AdvancedSettingsModel& model;
    wxPropertyGrid* grid = nullptr;
    std::vector<wxPGProperty*> properties;  // by item index
};
