/*
 * Builds and updates the slot bar: a four-column grid per slot of check box, kill button, gauge
 * and status text. The constructor creates all kRows rows at once from the values `shown` starts
 * with. ShowRows hides the rows past the visible count instead of destroying them. ShowSlots
 * passes each row of a fresh slot table through `shown`, which reports which of text, gauge and
 * check state differ, and sets only those controls. The two centre methods give screen points for
 * tests.
 */
#include "window/CSlotBar.h"

#include <wx/sizer.h>

#include "widgets/CToolbarArt.h"
#include "widgets/CWxText.h"

CSlotBar::CSlotBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* grid = new wxFlexGridSizer(4, wxSize(2, 2));
    // Column 3, the status text, is the only growable column, so any extra width goes to the text
    // and the other three columns keep their natural size.
    grid->AddGrowableCol(3);
    const wxSize gaugeSize = ConvertDialogToPixels(wxSize(65, 9));
    // The kill bitmap is a square whose side is the gauge's pixel height, so button and gauge
    // share a row height; a 130x18 gauge gives an 18x18 image.
    const wxBitmap killImage = KillButtonImage(wxSize(gaugeSize.y, gaugeSize.y));
    for (int slot = 0; slot < SlotRowsShown::kRows; ++slot) {
        Row& row = rows[static_cast<size_t>(slot)];
        const SlotRow& initial = shown.Shown(slot);
        // Each control's id is its base id plus the slot, so slot 3's check box is 1003 and its
        // kill button 1103, and a handler can recover the slot by subtracting the base.
        row.enable = new wxCheckBox(this, kCheckId + slot, wxEmptyString);
        row.enable->SetValue(initial.enabled);
        row.kill = new wxBitmapButton(this, kKillId + slot, killImage, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        row.progress = new wxGauge(this, kGaugeId + slot, SlotRow::kGaugeRange, wxDefaultPosition, gaugeSize,
                                   wxGA_HORIZONTAL | wxGA_SMOOTH);
        row.text = new wxStaticText(this, kTextId + slot, ToWx(initial.text), wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END | wxBORDER_SUNKEN);
        grid->Add(row.enable, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.kill, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.progress, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.text, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    }
    SetSizer(grid);
}

void CSlotBar::ShowRows(int useThreads) {
    visibleRows = SlotRowsShown::VisibleRows(useThreads);
    wxSizer* grid = GetSizer();
    for (int slot = 0; slot < SlotRowsShown::kRows; ++slot) {
        const bool show = slot < visibleRows;
        const Row& row = rows[static_cast<size_t>(slot)];
        for (wxWindow* control : {static_cast<wxWindow*>(row.enable), static_cast<wxWindow*>(row.kill),
                                  static_cast<wxWindow*>(row.progress), static_cast<wxWindow*>(row.text)})
            grid->Show(control, show);
    }
    Layout();
}

void CSlotBar::ShowSlots(const std::array<SlotRow, kSlotCount>& slots) {
    for (int slot = 0; slot < SlotRowsShown::kRows; ++slot) {
        const SlotRow& now = slots[static_cast<size_t>(slot)];
        // Every row goes through here, hidden ones too, so a row that ShowRows reveals later
        // already holds current values.
        const SlotRowsShown::Changes changes = shown.Change(slot, now);
        const Row& row = rows[static_cast<size_t>(slot)];
        if (changes.text) row.text->SetLabelText(ToWx(now.text));  // shown as it is: no "&" mnemonics
        if (changes.gauge) row.progress->SetValue(now.gauge);
        if (changes.enabled) row.enable->SetValue(now.enabled);
    }
}

wxPoint CSlotBar::CheckBoxCentre(int row) const {
    // rows.at throws std::out_of_range for a row outside 0 to kRows-1 instead of reading past the
    // array.
    const wxCheckBox* box = rows.at(static_cast<size_t>(row)).enable;
    // Half the control's size taken as a client point, then turned into screen coordinates; a
    // 20x16 box gives client point (10, 8).
    return box->ClientToScreen(wxPoint(box->GetSize().x / 2, box->GetSize().y / 2));
}

wxPoint CSlotBar::KillButtonCentre(int row) const {
    const wxBitmapButton* kill = rows.at(static_cast<size_t>(row)).kill;
    return kill->ClientToScreen(wxPoint(kill->GetSize().x / 2, kill->GetSize().y / 2));
}
