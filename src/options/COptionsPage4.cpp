/*
 * Builds the filter controls in one untitled box with help text below it, loads them from
 * FilterPageModel, and then writes each change straight back to the model as a 0/1 flag, an
 * include constant or the words text. All initial values are set before any handler is bound, so
 * loading them makes no model writes. Which controls are enabled follows model.ControlsEnabled,
 * which is checked again each time Use Filter changes.
 */
#include "options/COptionsPage4.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "options/FilterPageModel.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"

COptionsPage4::COptionsPage4(wxWindow* parent, FilterPageModel& pageModel) : wxPanel(parent), model(pageModel) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "");
    wxWindow* inside = box->GetStaticBox();
    useBox = new wxCheckBox(inside, wxID_ANY, FilterPageModel::kUseFilterText);
    includeButton = new wxRadioButton(inside, wxID_ANY, FilterPageModel::kIncludeText, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    excludeButton = new wxRadioButton(inside, wxID_ANY, FilterPageModel::kExcludeText);
    regularExpressionBox = new wxCheckBox(inside, wxID_ANY, FilterPageModel::kRegularExpressionText);
    wordsEdit = new wxTextCtrl(inside, wxID_ANY, ToWx(model.words));
    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* control : std::initializer_list<wxWindow*>{useBox, includeButton, excludeButton, regularExpressionBox})
        choices->Add(control, 0, wxRIGHT, 15);
    box->Add(choices, 0, wxALL, 5);
    box->Add(wordsEdit, 0, wxEXPAND | wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(box, 0, wxEXPAND | wxALL, 10);
    auto* help = new wxStaticText(this, wxID_ANY, FilterPageModel::kHelpText);
    // Wrapping at 640 DIPs keeps the help text the same width on any screen scale.
    help->Wrap(FromDIP(640));
    column->Add(help, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    column->Add(new wxStaticText(this, wxID_ANY, FilterPageModel::kRegularExpressionHelpText), 0, wxLEFT | wxRIGHT, 10);
    SetSizer(column);

    useBox->SetValue(model.use != 0);
    (model.include == FilterPageModel::kExclude ? excludeButton : includeButton)->SetValue(true);
    regularExpressionBox->SetValue(model.regularExpression != 0);
    // Runs after the values are loaded, so the controls start greyed out or not to match
    // model.use.
    EnableControls();

    // The model flag is changed before EnableControls, because EnableControls reads it back
    // through ControlsEnabled.
    useBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        model.use = useBox->GetValue() ? 1 : 0;
        EnableControls();
    });
    // A radio button raises its event only when it becomes selected, so each handler stores its
    // own constant.
    includeButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model.include = FilterPageModel::kInclude; });
    excludeButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model.include = FilterPageModel::kExclude; });
    regularExpressionBox->Bind(wxEVT_CHECKBOX,
                               [this](wxCommandEvent&) { model.regularExpression = regularExpressionBox->GetValue() ? 1 : 0; });
    wordsEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model.words = FromWx(wordsEdit->GetValue()); });
}

void COptionsPage4::EnableControls() {
    const bool enabled = model.ControlsEnabled();
    // useBox is left out of this list, so it stays enabled and the filter can always be turned
    // back on.
    for (wxWindow* control : std::initializer_list<wxWindow*>{wordsEdit, includeButton, excludeButton, regularExpressionBox})
        control->Enable(enabled);
}

std::string COptionsPage4::Report(const std::string& prefix) const {
    std::string lines;
    const auto add = [&](const std::string& key, const std::string& value) { lines += prefix + key + ": " + value + "\n"; };
    add("use", std::to_string(model.use));
    add("words", model.words);
    add("include", std::to_string(model.include));
    add("regular expression", std::to_string(model.regularExpression));
    add("words enabled", wordsEdit->IsEnabled() ? "1" : "0");
    add("use at", ScreenCentreText(*useBox));
    add("words at", ScreenCentreText(*wordsEdit));
    add("exclude at", ScreenCentreText(*excludeButton));
    add("regular expression at", ScreenCentreText(*regularExpressionBox));
    return lines;
}
