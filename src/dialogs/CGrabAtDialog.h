#pragma once
// Grab At's dialog, "Select date/time": a date picker and a time picker, both set to the moment
// it opens, with OK and Cancel. After OK, m_date holds the day chosen (at the time of day it
// opened) and m_time the time of day chosen (on the day it opened); GrabAtModel::Target makes
// the moment of them.
//
// UI thread only; modal, on the stack of the command that shows it.
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/timectrl.h>

#include <cstdint>

class CGrabAtDialog : public wxDialog {
public:
    static constexpr int kDateId = 288;
    static constexpr int kTimeId = 289;

    // `now`: seconds since 1970, the moment both pickers show.
    CGrabAtDialog(wxWindow* parent, int64_t now);

    bool TransferDataFromWindow() override;

    int64_t m_time = 0;
    int64_t m_date = 0;

    // Where the pickers are on the screen (for the GUI test's report).
    wxRect DateRect() const { return date->GetScreenRect(); }
    wxRect TimeRect() const { return time->GetScreenRect(); }

private:
    wxDatePickerCtrl* date = nullptr;
    wxTimePickerCtrl* time = nullptr;
};
