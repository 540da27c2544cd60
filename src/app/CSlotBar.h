#pragma once
// The slot bar: one row per download slot (check box, kill button, progress gauge, status text),
// twenty rows of which the first UseThreads show. A row's text is set only when it changed
// (SlotRowLabels).
//
// UI thread only.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <array>
#include <string>

#include "app/SlotRowLabels.h"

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
    // The row's status text; the label changes only when the text did.
    void SetSlotText(int row, const std::string& text);
    const std::string& SlotText(int row) const { return labels.Shown(row); }

private:
    struct Row {
        wxCheckBox* enable = nullptr;
        wxBitmapButton* kill = nullptr;
        wxGauge* progress = nullptr;
        wxStaticText* text = nullptr;
    };
    std::array<Row, SlotRowLabels::kRows> rows;
    SlotRowLabels labels;
    int visibleRows = SlotRowLabels::kRows;
};
