/*
 * A panel that writes the speed limit, Max Speed and shutdown choices into AppCore fields as soon
 * as each control changes.
 */
#include "app/CSpeedBar.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/AppCore.h"
#include "store/Log.h"

CSpeedBar::CSpeedBar(wxWindow* parent, AppCore& appCore) : wxPanel(parent, wxID_ANY), core(appCore) {
    // The stored speed is clamped to the spin range, so 50000 shows as 32767 and -5 as 0;
    // m_speedLimit then takes the shown value, keeping the core and the control in step.
    const int initial = static_cast<int>(std::clamp<int64_t>(core.m_speedVal, 0, 32767));
    speed = new wxSpinCtrl(this, kSpeedId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32767, initial);
    maxSpeed = new wxCheckBox(this, kMaxSpeedId, "Max Speed");
    shutdown = new wxCheckBox(this, kShutdownId, "Shutdown when finished");
    maxSpeed->SetValue(core.m_speedUse != 0);
    core.m_speedLimit = initial;

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(speed, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    row->Add(new wxStaticText(this, wxID_ANY, "KB/s"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(maxSpeed, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(shutdown, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    SetSizer(row);

    speed->Bind(wxEVT_SPINCTRL, &CSpeedBar::OnSpeedChange, this);
    // Both events are bound so that typed digits take effect at once, not only clicks on the
    // arrows.
    speed->Bind(wxEVT_TEXT, &CSpeedBar::OnSpeedChange, this);
    maxSpeed->Bind(wxEVT_CHECKBOX, &CSpeedBar::OnMaxSpeed, this);
    shutdown->Bind(wxEVT_CHECKBOX, &CSpeedBar::OnShutdown, this);
}

void CSpeedBar::OnSpeedChange(wxCommandEvent&) {
    Log("Change speed text.\n");
    core.m_speedLimit = speed->GetValue();
}

void CSpeedBar::OnMaxSpeed(wxCommandEvent&) {
    core.m_speedUse = maxSpeed->GetValue() ? 1 : 0;
    Log("usespeed: %d\n", core.m_speedUse.load());
}

void CSpeedBar::OnShutdown(wxCommandEvent&) { core.m_shutdownWhenFinished = shutdown->GetValue() ? 1 : 0; }
