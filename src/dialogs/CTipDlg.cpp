/*
 * Builds the Tip of the Day dialog. A white TipArea panel paints the bulb and the heading, and a
 * static text child inside that panel holds the tip. Below them sit the startup check box, Next
 * Tip and Close. The constructor lays everything out, then asks the TipReader for the first tip,
 * and each Next Tip press shows reader.Next(). Show keeps the tip in shownTip for Report and puts
 * any reader error in a message box once the current event is done. Only Close copies the check
 * box into startup; Escape ends with wxID_CANCEL.
 */
#include "dialogs/CTipDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "EmbeddedImages.h"
#include "widgets/CReportCentre.h"
#include "widgets/CToolbarArt.h"
#include "widgets/CWxText.h"

namespace {
// The white tip area: the bulb in its top left corner, the heading beside it, the tip below.
class TipArea : public wxPanel {
public:
    TipArea(wxWindow* parent, const wxSize& size) : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_SIMPLE) {
        SetBackgroundColour(*wxWHITE);
        // The bulb is scaled to 40 by 53 device-independent pixels, and its size fixes where both
        // the heading and the tip text start.
        bulb = OwnImage(kImage_tip_bulb, sizeof kImage_tip_bulb, FromDIP(wxSize(40, 53)));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }
    int BulbWidth() const { return bulb.GetWidth(); }
    int BulbHeight() const { return bulb.GetHeight(); }

private:
    void Paint() {
        wxPaintDC dc(this);
        dc.DrawBitmap(bulb, 0, 0, true);
        wxFont heading = GetFont().Bold().Scaled(1.4f);
        dc.SetFont(heading);
        dc.SetTextForeground(*wxBLACK);
        const wxSize text = dc.GetTextExtent(TipReader::kHeading);
        // The heading starts 8 DIP right of the bulb and is centred on the bulb's height, not on
        // the panel's.
        dc.DrawText(TipReader::kHeading, bulb.GetWidth() + FromDIP(8), (bulb.GetHeight() - text.y) / 2);
    }

    wxBitmap bulb;
};
}  // namespace

CTipDlg::CTipDlg(wxWindow* parent, bool showAtStartup, int64_t tipFilePos, const std::vector<std::string>& folders)
    : wxDialog(parent, wxID_ANY, TipReader::kTitle), startup(showAtStartup) {
    // Dialog units follow the dialog font, so the tip area grows with the system font size.
    const wxSize areaSize = ConvertDialogToPixels(wxSize(217, 124));
    auto* area = new TipArea(this, areaSize);
    // wxST_NO_AUTORESIZE keeps the label from resizing itself on each new tip, so the width set
    // below stays the one Wrap breaks at.
    tipText = new wxStaticText(area, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    tipText->SetBackgroundColour(*wxWHITE);
    tipText->SetForegroundColour(*wxBLACK);
    // The tip text lines up with the heading's left edge, starts 6 DIP below the bulb, and keeps
    // 10 DIP free on the right and 6 at the bottom. For example, a 400x220 area with a 40x53 bulb
    // at one pixel per DIP gives a box 342 wide and 155 high.
    const int left = area->BulbWidth() + FromDIP(8);
    tipText->SetSize(left, area->BulbHeight() + FromDIP(6), areaSize.x - left - FromDIP(10),
                     areaSize.y - area->BulbHeight() - FromDIP(12));

    startupBox = new wxCheckBox(this, wxID_ANY, TipReader::kShowOnStartup);
    startupBox->SetValue(startup);
    nextButton = new wxButton(this, wxID_ANY, TipReader::kNextTip);
    closeButton = new wxButton(this, wxID_OK, TipReader::kClose);
    closeButton->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives the check box all spare width, which pushes both buttons to the right
    // edge.
    buttons->Add(startupBox, 1, wxALIGN_CENTER_VERTICAL);
    buttons->Add(nextButton, 0, wxRIGHT, FromDIP(6));
    buttons->Add(closeButton, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(area, 1, wxEXPAND | wxALL, FromDIP(10));
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(column);
    CentreOnParent();

    nextButton->Bind(wxEVT_BUTTON, &CTipDlg::OnNextTip, this);
    closeButton->Bind(wxEVT_BUTTON, &CTipDlg::OnClose, this);
    // Escape and the close box leave without storing anything: no button stands for them.
    SetEscapeId(wxID_NONE);
    // The char hook sees Escape before any child control can consume it, so Escape always leaves
    // with wxID_CANCEL.
    Bind(wxEVT_CHAR_HOOK, &CTipDlg::OnKey, this);

    const TipReader::Shown first = reader.Open(folders, tipFilePos);
    // Without a tips file there is nothing to step to, so only Close stays usable.
    if (!reader.HasFile()) nextButton->Disable();
    Show(first);
}

void CTipDlg::Show(const TipReader::Shown& shown) {
    shownTip = shown.tip;
    tipText->SetLabelText(ToWx(shown.tip));
    // Wrap needs the fixed width from the constructor; without it the tip would run on as one long
    // line.
    tipText->Wrap(tipText->GetSize().x);
    if (!shown.error.empty()) {
        // Once the dialog is on screen, so that the box stands in front of it.
        const std::string error = shown.error;
        // The error is copied into the lambda because `shown` may be gone by the time the deferred
        // call runs.
        CallAfter([this, error] { wxMessageBox(ToWx(error), "Morlavintex", wxOK | wxICON_NONE, this); });
    }
}

void CTipDlg::OnNextTip(wxCommandEvent&) { Show(reader.Next()); }

void CTipDlg::OnClose(wxCommandEvent&) {
    // The only place startup changes, so Escape and the close box keep the value passed to the
    // constructor.
    startup = startupBox->GetValue();
    EndModal(wxID_OK);
}

void CTipDlg::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        EndModal(wxID_CANCEL);
    else
        event.Skip();
}

// One "key: value" line per fact; "tip shown" is always 1 because a report exists only while the
// dialog does.
std::string CTipDlg::Report() const {
    std::string report = "tip shown: 1\n";
    report += "tip: " + shownTip + "\n";
    report += "tip startup: " + std::to_string(startupBox->GetValue() ? 1 : 0) + "\n";
    report += "tip startup at: " + ReportCentre(startupBox) + "\n";
    report += "tip next enabled: " + std::to_string(nextButton->IsEnabled() ? 1 : 0) + "\n";
    report += "tip next at: " + ReportCentre(nextButton) + "\n";
    report += "tip close at: " + ReportCentre(closeButton) + "\n";
    return report;
}
