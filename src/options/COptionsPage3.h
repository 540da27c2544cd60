#pragma once
// The User Information page: the poster's name for posts and replies, edited in the sheet's
// UserInfoPageModel. UI thread only; the model outlives the page.
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <string>

class UserInfoPageModel;

class COptionsPage3 : public wxPanel {
public:
    COptionsPage3(wxWindow* parent, UserInfoPageModel& model);

    std::string Report(const std::string& prefix) const;

private:
    UserInfoPageModel& model;
    wxTextCtrl* nameEdit = nullptr;
};
