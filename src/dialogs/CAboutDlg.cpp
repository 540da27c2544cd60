/*
 * Builds the About box from the about data. The banner's HTML control sits on top, the picture
 * beside the version text, link buttons and credits, with OK at the bottom. OK and the close event
 * only hide the box, so the same instance can be shown again. ShowBox, which is handed to the HTML
 * control as a callback, is what makes the box appear and come to the front. Report writes the
 * visible state as "name: value" lines.
 */
#include "dialogs/CAboutDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "EmbeddedImages.h"
#include "app/BuildSettings.h"
#include "app/DesktopOpener.h"
#include "dialogs/CHtmlCtrl.h"
#include "store/BuildNumber.h"
#include "widgets/CReportCentre.h"
#include "widgets/CToolbarArt.h"
#include "widgets/CWxText.h"

namespace {
constexpr const char* kHomePageCaption = "Get the latest version of Morlavintex at its home page";
constexpr const char* kFeedbackCaption = "Send your feedback to the maker of Morlavintex";
}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, AboutBanner::kTitle), about(BuildSettings::Program(), BuildNumber()) {
    // The control is given ShowBox as a callback, and the constructor never shows the box itself.
    html = new CHtmlCtrl(this, about, [this] { ShowBox(); });
    // Dialog units scale with the dialog font, so the minimum size follows the system's text size.
    html->SetMinSize(ConvertDialogToPixels(wxSize(325, 120)));
    auto* picture = new wxStaticBitmap(this, wxID_ANY,
                                       OwnImage(kImage_morlavintex, sizeof kImage_morlavintex, FromDIP(wxSize(64, 64))));
    version = new wxStaticText(this, wxID_ANY, ToWx(about.VersionText()));
    homeButton = new wxButton(this, wxID_ANY, kHomePageCaption);
    feedbackButton = new wxButton(this, wxID_ANY, kFeedbackCaption);
    credits = new wxStaticText(this, wxID_ANY, ToWx(about.Credits()));
    okButton = new wxButton(this, wxID_OK, "OK");
    okButton->SetDefault();
    // Each link button, and the credits below, is hidden when its text is empty, and hidden items
    // take no room in the sizers.
    homeButton->Show(!about.HomePageUrl().empty());
    feedbackButton->Show(!about.FeedbackUrl().empty());
    credits->Show(!about.Credits().empty());

    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(version, 0, wxBOTTOM, FromDIP(8));
    text->Add(homeButton, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    text->Add(feedbackButton, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    text->Add(credits, 0, wxEXPAND);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(picture, 0, wxRIGHT, FromDIP(12));
    middle->Add(text, 1, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(middle, 0, wxEXPAND | wxALL, FromDIP(12));
    column->Add(okButton, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, FromDIP(10));
    // Sizes the box to the shown items and makes that its minimum size.
    SetSizerAndFit(column);
    // Room for the banner when it arrives, without growing the box then.
    if (about.HasBanner()) SetSize(ConvertDialogToPixels(wxSize(339, 287)));

    homeButton->Bind(wxEVT_BUTTON, &CAboutDlg::OnHomePage, this);
    feedbackButton->Bind(wxEVT_BUTTON, &CAboutDlg::OnSendFeedback, this);
    okButton->Bind(wxEVT_BUTTON, &CAboutDlg::OnOK, this);
    // Closing only hides the box, so it stays available for the next ShowBox. The handler does not
    // skip the event, so the default close does not run.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    // Navigation starts only after the layout and the bindings are in place.
    html->NavigateBanner();
}

void CAboutDlg::ShowBox() {
    // The box is centred only while it is hidden, so asking again leaves a box the user moved
    // where it is.
    if (!IsShown()) CentreOnParent();
    Show();
    Raise();
}

void CAboutDlg::OnHomePage(wxCommandEvent&) { OpenWithDesktop(about.HomePageUrl()); }

void CAboutDlg::OnSendFeedback(wxCommandEvent&) { OpenWithDesktop(about.FeedbackUrl()); }

void CAboutDlg::OnOK(wxCommandEvent&) { Hide(); }

std::string CAboutDlg::Report() const {
    // Each flag is written as 0 or 1 on its own "name: value" line.
    std::string report = "about shown: " + std::to_string(IsShown() ? 1 : 0) + "\n";
    report += "about title: " + FromWx(GetTitle()) + "\n";
    report += "about version: " + FromWx(version->GetLabel()) + "\n";
    // The banner counts as shown only when the control is visible and holds a page.
    report += "about banner: " + std::to_string(html->IsShown() && html->HasPage() ? 1 : 0) + "\n";
    report += "about home button: " + std::to_string(homeButton->IsShown() ? 1 : 0) + "\n";
    report += "about feedback button: " + std::to_string(feedbackButton->IsShown() ? 1 : 0) + "\n";
    report += "about credits: " + std::to_string(credits->IsShown() ? 1 : 0) + "\n";
    // The OK button's position is reported only while the box is shown.
    if (IsShown()) report += "about ok at: " + ReportCentre(okButton) + "\n";
    return report;
}
