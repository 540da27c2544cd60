#pragma once
// The slot bar: one row per download slot (check box, kill button, progress gauge, status text),
// twenty rows of which the first UseThreads show. A row's controls are set only when what they
// show changed (SlotRowsShown). The check boxes (ids 1000 + slot) and kill buttons (1100 + slot)
// send their events up to the frame, which acts on them.
//
// UI thread only.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <array>
#include <string>

#include "window/SlotRowsShown.h"

class CSlotBar : public wxPanel {
public:
    static constexpr int kCheckId = 1000;
    static constexpr int kKillId = 1100;
    static constexpr int kGaugeId = 1200;
    static constexpr int kTextId = 1300;

    explicit CSlotBar(wxWindow* parent);

    // Shows the first `useThreads` rows and hides the others.
    void ShowRows(int useThreads);
    int VisibleRows() const { return visibleRows; }
    // Shows the slot table's rows; only controls whose value changed are touched.
    void ShowSlots(const std::array<SlotRow, kSlotCount>& slots);
    const SlotRow& Shown(int row) const { return shown.Shown(row); }
    // The centre of the row's check box in screen coordinates (for the GUI test's clicks).
    wxPoint CheckBoxCentre(int row) const;
    // The centre of the row's kill button in screen coordinates.
    wxPoint KillButtonCentre(int row) const;

private:
    struct Row {
        wxCheckBox* enable = nullptr;
        wxBitmapButton* kill = nullptr;
        wxGauge* progress = nullptr;
        wxStaticText* text = nullptr;
    };
    std::array<Row, SlotRowsShown::kRows> rows;
    SlotRowsShown shown;
    int visibleRows = SlotRowsShown::kRows;
};
