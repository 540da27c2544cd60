/*
 * Builds the speed bar's row of controls and writes each change straight into `core`, where other
 * code reads it. The constructor passes the stored m_speedVal through SpeedBoxValue into the spin
 * box and writes that same value back as m_speedLimit, so the box and the limit in force agree
 * from the start. Typing and spinning both set m_speedLimit: typing parses the text as it stands,
 * spinning passes the new position through SpeedBoxValue. The two point methods give screen
 * positions for tests.
 */
#include "window/CSpeedBar.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/AppCore.h"
#include "store/Log.h"
#include "widgets/CWxText.h"
#include "window/SpeedLimit.h"

CSpeedBar::CSpeedBar(wxWindow* parent, AppCore& appCore) : wxPanel(parent, wxID_ANY), core(appCore) {
    const int initial = SpeedBoxValue(core.settings.m_speedVal);
    speed = new wxSpinCtrl(this, kSpeedId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                           kSpeedLimitMax, initial);
    maxSpeed = new wxCheckBox(this, kMaxSpeedId, "Max Speed");
    shutdown = new wxCheckBox(this, kShutdownId, "Shutdown when finished");
    maxSpeed->SetValue(core.settings.m_speedUse != 0);
    // The limit in force starts as the box's value, not the raw m_speedVal.
    core.settings.m_speedLimit = initial;

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(speed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    row->Add(new wxStaticText(this, wxID_ANY, "KB/s"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(maxSpeed, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(shutdown, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    SetSizer(row);

    // Arrow presses arrive as spin events and typing as text events, so both are bound to keep
    // m_speedLimit current either way.
    speed->Bind(wxEVT_SPINCTRL, &CSpeedBar::OnSpeedSpin, this);
    speed->Bind(wxEVT_TEXT, &CSpeedBar::OnSpeedChange, this);
    maxSpeed->Bind(wxEVT_CHECKBOX, &CSpeedBar::OnMaxSpeed, this);
    shutdown->Bind(wxEVT_CHECKBOX, &CSpeedBar::OnShutdown, this);
}

// Typing: the number at the start of the text is the limit in force at once, before the box
// has accepted the text as its value.
void CSpeedBar::OnSpeedChange(wxCommandEvent& event) {
    Log("Change speed text.\n");
    core.settings.m_speedLimit = SpeedLimitFromText(FromWx(event.GetString()));
}

void CSpeedBar::OnSpeedSpin(wxSpinEvent& event) { core.settings.m_speedLimit = SpeedBoxValue(event.GetPosition()); }

void CSpeedBar::OnMaxSpeed(wxCommandEvent&) {
    core.settings.m_speedUse = maxSpeed->GetValue() ? 1 : 0;
    // m_speedUse is atomic, so its value is loaded explicitly before going through Log's variadic
    // arguments.
    Log("usespeed: %d\n", core.settings.m_speedUse.load());
}

void CSpeedBar::OnShutdown(wxCommandEvent&) { core.m_shutdownWhenFinished = shutdown->GetValue() ? 1 : 0; }

// The spin buttons take about a square each at the right end; the text is left of them.
wxPoint CSpeedBar::SpeedTextPoint() const {
    const wxSize size = speed->GetSize();
    // The point lies halfway across the part left of two square buttons: a 120x24 box gives
    // (120-48)/2 = 36, so (36, 12). For a box narrower than two squares, such as 40x24, the result
    // would be -4, and max keeps x at 1.
    return speed->ClientToScreen(wxPoint(std::max(1, (size.x - 2 * size.y) / 2), size.y / 2));
}

wxPoint CSpeedBar::MaxSpeedCentre() const {
    return maxSpeed->ClientToScreen(wxPoint(maxSpeed->GetSize().x / 2, maxSpeed->GetSize().y / 2));
}
