#pragma once
// The About box: the program's picture, "Morlavintex Build N (64-bit)", the maker's banner above
// (CHtmlCtrl), buttons to the home page and to send feedback, the credits and OK. Which of those
// appear is AboutBanner's: with the build settings empty (the default) there is no banner, no
// request for one, no link button and no credits.
//
// Made hidden with the main window, which keeps it for its whole life; the About command shows
// it, OK and the close box hide it again, and a banner page announcing a new version shows it by
// itself. UI thread only.
#include <wx/dialog.h>

#include <string>

#include "dialogs/AboutBanner.h"

class CHtmlCtrl;
class wxButton;
class wxStaticText;

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);

    // Shows the box (or brings it to the front when it is shown).
    void ShowBox();

    // For the program's UI report: whether it is shown, its texts and its buttons.
    std::string Report() const;

private:
    void OnHomePage(wxCommandEvent&);
    void OnSendFeedback(wxCommandEvent&);
    void OnOK(wxCommandEvent&);

    AboutBanner about;
    CHtmlCtrl* html = nullptr;
    wxStaticText* version = nullptr;
    wxButton* homeButton = nullptr;
    wxButton* feedbackButton = nullptr;
    wxStaticText* credits = nullptr;
    wxButton* okButton = nullptr;
};
