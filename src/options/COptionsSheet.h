#pragma once
// The "Options..." sheet: five pages (News Servers, Groups, User Information, Filters, Advanced)
// over one OptionsSheet, with OK and Cancel and no Apply. A page with a bad value is not left
// (the page change is vetoed) and keeps OK from closing the sheet; OK also runs every page's
// check and refuses, with work running, any change but the servers and the groups. What OK then
// changes is the caller's (COptionsCommands): the sheet only edits its OptionsSheet.
//
// UI thread only. `sheet` and `commands` outlive the dialog.
#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include <optional>
#include <string>

#include "options/PageRefusal.h"

class COptionsPage1;
class COptionsPage2;
class COptionsPage3;
class COptionsPage4;
class COptionsPage5;
class GroupsPageModel;
class OptionsCommands;
class OptionsSheet;

class COptionsSheet : public wxPropertySheetDialog {
public:
    COptionsSheet(wxWindow* parent, OptionsSheet& sheet, OptionsCommands& commands, int startPage);

    // The groups page's model when that page was shown, else null.
    GroupsPageModel* GroupsModel();
    // Stops the groups page's retrieval (after Cancel).
    void CancelGroups();

    // "options ..." lines for the program's UI report: the page shown, the tabs', OK's and
    // Cancel's screen positions, and the shown page's own lines.
    std::string Report() const;

private:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOk(wxCommandEvent& event);
    // The check a page runs when it is left. The Advanced page first takes the number still
    // being typed, as Enter would.
    std::optional<PageRefusal> PageCheck(int page);
    void ShowRefusal(const PageRefusal& refusal);
    // The screen centre of each tab, found with the book's hit test.
    std::string TabPositions() const;

    OptionsSheet& sheet;
    OptionsCommands& commands;
    COptionsPage1* servers = nullptr;
    COptionsPage2* groups = nullptr;
    COptionsPage3* userInfo = nullptr;
    COptionsPage4* filter = nullptr;
    COptionsPage5* advanced = nullptr;
};
