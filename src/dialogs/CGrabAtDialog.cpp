#include "dialogs/CGrabAtDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "dialogs/GrabAtModel.h"

CGrabAtDialog::CGrabAtDialog(wxWindow* parent, int64_t now)
    : wxDialog(parent, wxID_ANY, GrabAtModel::kTitle), m_time(now), m_date(now) {
    const wxDateTime opened(static_cast<time_t>(now));
    date = new wxDatePickerCtrl(this, kDateId, opened, wxDefaultPosition, wxDefaultSize,
                                wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    time = new wxTimePickerCtrl(this, kTimeId, opened);

    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    pickers->Add(date, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    pickers->Add(time, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(pickers, 0, wxALL, 6);
    column->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    CentreOnParent();
}

// The date picker gives the day at the time of day it opened, the time picker the time of day
// on the day it opened, as the two members are kept.
bool CGrabAtDialog::TransferDataFromWindow() {
    const wxDateTime opened(static_cast<time_t>(m_date));
    wxDateTime day = date->GetValue();
    day.SetHour(opened.GetHour()).SetMinute(opened.GetMinute()).SetSecond(opened.GetSecond());
    int hour = 0, minute = 0, second = 0;
    time->GetTime(&hour, &minute, &second);
    wxDateTime clock = opened;
    clock.SetHour(static_cast<wxDateTime::wxDateTime_t>(hour))
        .SetMinute(static_cast<wxDateTime::wxDateTime_t>(minute))
        .SetSecond(static_cast<wxDateTime::wxDateTime_t>(second));
    m_date = static_cast<int64_t>(day.GetTicks());
    m_time = static_cast<int64_t>(clock.GetTicks());
    return true;
}
