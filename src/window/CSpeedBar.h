#pragma once
// The speed bar: the speed limit in KB/s (0 to 32767), "Max Speed" (the limit is on), and
// "Shutdown when finished". It writes the values that workers read into AppCore.
//
// UI thread only.
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>

class AppCore;

class CSpeedBar : public wxPanel {
public:
    static constexpr int kSpeedId = 275;
    static constexpr int kMaxSpeedId = 240;
    static constexpr int kShutdownId = 270;

    CSpeedBar(wxWindow* parent, AppCore& core);

    // What the bar shows, and where its controls are on the screen (for the GUI test's report).
    int SpeedShown() const { return speed->GetValue(); }
    bool MaxSpeedShown() const { return maxSpeed->GetValue(); }
    wxPoint SpeedTextPoint() const;  // inside the number's text, left of the spin buttons
    wxPoint MaxSpeedCentre() const;

private:
    void OnSpeedChange(wxCommandEvent& event);
    void OnSpeedSpin(wxSpinEvent& event);
    void OnMaxSpeed(wxCommandEvent& event);
    void OnShutdown(wxCommandEvent& event);

    AppCore& core;
    wxSpinCtrl* speed = nullptr;
    wxCheckBox* maxSpeed = nullptr;
    wxCheckBox* shutdown = nullptr;
};
