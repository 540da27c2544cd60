/*
 * Lays out one row of enable box, kill button, gauge and status text per slot in a four-column
 * grid, hides rows beyond the visible count on ShowRows, and updates a row's label only when
 * SlotRowLabels reports that its text changed.
 */
#include "app/CSlotBar.h"

#include <wx/sizer.h>

#include "app/CToolbarArt.h"
#include "app/CWxText.h"

CSlotBar::CSlotBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    // Four columns with 2-pixel gaps; column 3, the status text, takes any extra width.
    auto* grid = new wxFlexGridSizer(4, wxSize(2, 2));
    grid->AddGrowableCol(3);
    // The gauge size is given in dialog units so that it scales with the font; the kill image is a
    // square as tall as the gauge.
    const wxSize gaugeSize = ConvertDialogToPixels(wxSize(65, 9));
    const wxBitmap killImage = KillButtonImage(wxSize(gaugeSize.y, gaugeSize.y));
    for (int slot = 0; slot < SlotRowLabels::kRows; ++slot) {
        Row& row = rows[static_cast<size_t>(slot)];
        // Each control's id is its kind's base plus the slot, so a handler can get the slot back
        // by subtracting the base.
        row.enable = new wxCheckBox(this, kCheckId + slot, wxEmptyString);
        row.kill = new wxBitmapButton(this, kKillId + slot, killImage, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        row.progress = new wxGauge(this, kGaugeId + slot, 100, wxDefaultPosition, gaugeSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
        row.text = new wxStaticText(this, kTextId + slot, ToWx(labels.Shown(slot)), wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END | wxBORDER_SUNKEN);
        // Switching slots on and off and stopping one slot act on the slot table, which the
        // download side provides; until it is wired in, the controls stay disabled.
        row.enable->Disable();
        row.kill->Disable();
        grid->Add(row.enable, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.kill, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.progress, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.text, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    }
    SetSizer(grid);
}

void CSlotBar::ShowRows(int useThreads) {
    visibleRows = SlotRowLabels::VisibleRows(useThreads);
    wxSizer* grid = GetSizer();
    for (int slot = 0; slot < SlotRowLabels::kRows; ++slot) {
        const bool show = slot < visibleRows;
        const Row& row = rows[static_cast<size_t>(slot)];
        for (wxWindow* control : {static_cast<wxWindow*>(row.enable), static_cast<wxWindow*>(row.kill),
                                  static_cast<wxWindow*>(row.progress), static_cast<wxWindow*>(row.text)})
            grid->Show(control, show);
    }
    // Layout reflows the grid so that hidden rows give up their space.
    Layout();
}

void CSlotBar::SetSlotText(int row, const std::string& text) {
    if (labels.Change(row, text)) rows[static_cast<size_t>(row)].text->SetLabel(ToWx(text));
}
