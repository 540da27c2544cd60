#pragma once
// The Filters page: "Use Filter", the words, Include or Exclude and "Regular expression", edited
// in the sheet's FilterPageModel; the three other controls are greyed out while the filter is
// off. UI thread only; the model outlives the page.
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

class FilterPageModel;

class COptionsPage4 : public wxPanel {
public:
    COptionsPage4(wxWindow* parent, FilterPageModel& model);

    std::string Report(const std::string& prefix) const;

private:
    void EnableControls();

    FilterPageModel& model;
    wxCheckBox* useBox = nullptr;
    wxRadioButton* includeButton = nullptr;
    wxRadioButton* excludeButton = nullptr;
    wxCheckBox* regularExpressionBox = nullptr;
    wxTextCtrl* wordsEdit = nullptr;
};
