/*
 * Shows the poster's name in one boxed text field and copies every edit straight into
 * UserInfoPageModel::name, so the model always holds the field's current text. Report prints that
 * name and the field's screen centre.
 */
#include "options/COptionsPage3.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "options/UserInfoPageModel.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"

COptionsPage3::COptionsPage3(wxWindow* parent, UserInfoPageModel& pageModel) : wxPanel(parent), model(pageModel) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, UserInfoPageModel::kGroupBoxText);
    nameEdit = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, ToWx(model.name));
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, UserInfoPageModel::kNameLabel), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->Add(nameEdit, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(box, 0, wxEXPAND | wxALL, 10);
    SetSizer(column);
    // Bound after the field is created with the model's name, so filling it does not write back to
    // the model.
    nameEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model.name = FromWx(nameEdit->GetValue()); });
}

std::string COptionsPage3::Report(const std::string& prefix) const {
    return prefix + "name: " + model.name + "\n" + prefix + "name at: " + ScreenCentreText(*nameEdit) + "\n";
}
