/*
 * Builds the options dialog over the five pages and guards both leaving a page and closing with
 * OK. Each page edits its own part of the shared OptionsSheet. PageCheck gives the check for a
 * page. The page-changing handler and OnOk both run it and pass any refusal to ShowRefusal, which
 * returns to the refusing page, shows its message if there is one and, on the Advanced page,
 * focuses the refused item. OnOk copies the servers and the base directory into the sheet before
 * the commands' close check, so that check sees the edited values.
 */
#include "options/COptionsSheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>

#include "options/COptionsPage1.h"
#include "options/COptionsPage2.h"
#include "options/COptionsPage3.h"
#include "options/COptionsPage4.h"
#include "options/COptionsPage5.h"
#include "options/OptionsCommands.h"
#include "options/OptionsSheet.h"
#include "widgets/CMessageBox.h"
#include "widgets/CScreenPoints.h"

COptionsSheet::COptionsSheet(wxWindow* parent, OptionsSheet& optionsSheet, OptionsCommands& optionsCommands, int startPage)
    : sheet(optionsSheet), commands(optionsCommands) {
    Create(parent, wxID_ANY, OptionsSheet::kCaption, wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    servers = new COptionsPage1(book, sheet.servers);
    // The groups page asks the servers page for its list each time, so it sees servers that are
    // edited but not yet committed by OK.
    groups = new COptionsPage2(book, commands, GroupsPageModel::Use::Full, [this] { return servers->Servers(); });
    userInfo = new COptionsPage3(book, sheet.userInfo);
    filter = new COptionsPage4(book, sheet.filter);
    advanced = new COptionsPage5(book, sheet.advanced);
    // The tabs are added by position, so this order must match the page indexes that PageCheck,
    // ShowRefusal and Report switch on.
    wxWindow* pages[] = {servers, groups, userInfo, filter, advanced};
    for (int page = 0; page < kOptionsPageCount; ++page) book->AddPage(pages[page], OptionsSheet::PageTitle(page));
    LayoutDialog();
    SetSize(FromDIP(wxSize(760, 620)));
    Centre();

    // ChangeSelection sends no page events, and the handlers are bound only below, so the groups
    // page is told to show its groups here when it is the start page.
    book->ChangeSelection(static_cast<size_t>(startPage));
    if (startPage == kGroupsPage) groups->ShowGroups();
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &COptionsSheet::OnPageChanging, this);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &COptionsSheet::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &COptionsSheet::OnOk, this, wxID_OK);
}

GroupsPageModel* COptionsSheet::GroupsModel() { return groups->Model(); }

void COptionsSheet::CancelGroups() { groups->Cancel(); }

void COptionsSheet::OnPageChanging(wxBookCtrlEvent& event) {
    if (auto refusal = PageCheck(event.GetOldSelection())) {
        event.Veto();
        // The refusal is copied into the lambda because it is local. The box opens only after the
        // book's page-changing event has been vetoed and returned.
        CallAfter([this, shown = *refusal] { ShowRefusal(shown); });
    }
}

void COptionsSheet::OnPageChanged(wxBookCtrlEvent& event) {
    if (event.GetSelection() == kGroupsPage) groups->ShowGroups();
}

// The page shown is checked first, as when it is left; then every page, with the work that runs
// now. The sheet closes only when nothing refuses.
void COptionsSheet::OnOk(wxCommandEvent&) {
    std::optional<PageRefusal> refusal = PageCheck(GetBookCtrl()->GetSelection());
    // The servers are checked whatever page is shown, because they are copied into the sheet next.
    if (!refusal) refusal = servers->Check();
    if (!refusal) {
        // The copy happens only once the servers have passed, so CheckClose judges the edited
        // server list and base directory.
        sheet.servers = servers->Servers();
        sheet.baseDir = groups->BaseDir();
        refusal = commands.CheckClose(sheet);
    }
    if (refusal) {
        ShowRefusal(*refusal);
        return;
    }
    EndModal(wxID_OK);
}

// The grid keeps typed text in its editor until Enter or a change of focus, and a click on OK
// or on a tab is handled before the focus change is: the text is taken here first.
std::optional<PageRefusal> COptionsSheet::PageCheck(int page) {
    switch (page) {
    case kNewsServersPage: return servers->Check();
    case kUserInfoPage: return sheet.userInfo.Check();
    case kFiltersPage: return sheet.filter.Check();
    case kAdvancedPage:
        // An empty message with item -1 makes ShowRefusal switch to the Advanced page, show no box
        // and focus nothing.
        if (!advanced->CommitEditor()) return PageRefusal{kAdvancedPage, "", -1};  // the grid has said why
        return sheet.advanced.Check();
    // The groups page, and any other index, has no check on leaving.
    default: return std::nullopt;
    }
}

// An empty message means the user has been told already (the expression's own report).
void COptionsSheet::ShowRefusal(const PageRefusal& refusal) {
    // A page outside 0..kOptionsPageCount-1, such as -1, keeps the current selection.
    // ChangeSelection sends no events, so this does not re-enter OnPageChanging.
    if (refusal.page >= 0 && refusal.page < kOptionsPageCount) GetBookCtrl()->ChangeSelection(static_cast<size_t>(refusal.page));
    // This is needed because ChangeSelection skips OnPageChanged, which would otherwise show the
    // groups.
    if (refusal.page == kGroupsPage) groups->ShowGroups();
    if (!refusal.message.empty()) ShowMessageBox(this, MessageKind::Error, refusal.message);
    // A negative item means no single item is at fault, so focus stays where it is.
    if (refusal.page == kAdvancedPage && refusal.item >= 0) advanced->FocusItem(static_cast<size_t>(refusal.item));
}

std::string COptionsSheet::TabPositions() const {
    const wxBookCtrlBase* book = GetBookCtrl();
    // The first page's top edge inside the book is taken as the bottom of the tab strip, so y,
    // half of it, is a row through the tabs when they sit above the pages.
    const int tabsBottom = book->GetPage(0)->GetPosition().y;
    std::string lines;
    int left = -1, current = wxNOT_FOUND;
    const int y = tabsBottom / 2;
    // The scan moves one pixel at a time, and x runs one past the width so that a forced
    // wxNOT_FOUND closes the last tab's run. For example, a tab hit from x=10 to 89 is closed when
    // x reaches 90, and its centre is (10 + 90 - 1) / 2 = 49.
    for (int x = 0; x <= book->GetSize().x; ++x) {
        const int hit = x < book->GetSize().x ? book->HitTest(wxPoint(x, y)) : wxNOT_FOUND;
        if (hit == current) continue;
        // Runs of wxNOT_FOUND, the gaps and margins, give no line.
        if (current != wxNOT_FOUND)
            lines += "options tab " + std::to_string(current) + " at: " +
                     ScreenPointText(book->ClientToScreen(wxPoint((left + x - 1) / 2, y))) + "\n";
        current = hit;
        left = x;
    }
    return lines;
}

std::string COptionsSheet::Report() const {
    const int page = GetBookCtrl()->GetSelection();
    std::string lines = "options page: " + std::to_string(page) + "\n";
    lines += "options title: " + std::string(OptionsSheet::PageTitle(page)) + "\n";
    lines += TabPositions();
    // A button that cannot be found gives no line.
    if (const wxWindow* ok = FindWindow(wxID_OK)) lines += "options ok at: " + ScreenCentreText(*ok) + "\n";
    if (const wxWindow* cancel = FindWindow(wxID_CANCEL)) lines += "options cancel at: " + ScreenCentreText(*cancel) + "\n";
    // Only the shown page adds its own lines, and each uses the "options " prefix.
    switch (page) {
    case kNewsServersPage: lines += servers->Report("options "); break;
    case kGroupsPage: lines += groups->Report("options "); break;
    case kUserInfoPage: lines += userInfo->Report("options "); break;
    case kFiltersPage: lines += filter->Report("options "); break;
    case kAdvancedPage: lines += advanced->Report("options "); break;
    default: break;
    }
    return lines;
}
