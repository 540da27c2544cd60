#pragma once
// Tip of the Day: one tip of tips.txt at a time under our light bulb and "Did you know...", the
// "&Show Tips on StartUp" check box, "&Next Tip" and "&Close". The reading is TipReader's.
//
// ShowModal returns wxID_OK when the dialog was left with Close: only then does the caller store
// ShowAtStartup() and Position() (TipFilePos). Escape and the close box return wxID_CANCEL and
// change nothing.
//
// UI thread only; lives on the stack of the command that shows it.
#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/TipReader.h"

class wxCheckBox;
class wxStaticText;
class wxButton;

class CTipDlg : public wxDialog {
public:
    // `folders`: where tips.txt is looked for first (GetResourceDirs()).
    CTipDlg(wxWindow* parent, bool showAtStartup, int64_t tipFilePos, const std::vector<std::string>& folders);

    bool ShowAtStartup() const { return startup; }
    int64_t Position() const { return reader.Position(); }

    // For the program's UI report: the tip shown, the check box, and the buttons' centres.
    std::string Report() const;

private:
    void Show(const TipReader::Shown& shown);
    void OnNextTip(wxCommandEvent&);
    void OnClose(wxCommandEvent&);
    void OnKey(wxKeyEvent& event);

    TipReader reader;
    bool startup;
    std::string shownTip;
    wxStaticText* tipText = nullptr;
    wxCheckBox* startupBox = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* closeButton = nullptr;
};
