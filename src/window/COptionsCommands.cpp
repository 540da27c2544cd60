#include "window/COptionsCommands.h"

#include <wx/msgdlg.h>
#include <wx/menu.h>

#include <utility>

#include "app/BackgroundWork.h"
#include "options/COptionsSheet.h"
#include "options/OptionsSheet.h"
#include "store/Group.h"
#include "store/Log.h"
#include "widgets/CMessageBox.h"
#include "widgets/CWxText.h"
#include "window/CGroupsView.h"
#include "window/CMainFrame.h"
#include "window/CMorlavintexView.h"
#include "window/CViewCommands.h"
#include "window/MainMenu.h"

COptionsCommands::COptionsCommands(CMainFrame& mainFrame, OptionsWindowContext windowContext)
    : frame(mainFrame), context(std::move(windowContext)), commands(context.options) {
    frame.Bind(wxEVT_MENU, &COptionsCommands::OnOptions, this, Cmd::Options);
    frame.Bind(wxEVT_MENU, &COptionsCommands::OnEditGroups, this, Cmd::EditGroups);
}

void COptionsCommands::OnOptions(wxCommandEvent&) {
    if (const auto refusal = commands.OpenRefusal()) {
        ShowMessageBox(&frame, MessageKind::Error, *refusal);
        return;
    }
    ShowOptions(kNewsServersPage);
}

void COptionsCommands::OnEditGroups(wxCommandEvent&) { ShowOptions(kGroupsPage); }

void COptionsCommands::ShowOptions(int startPage) {
    if (open) return;  // one sheet at a time (a second Edit Groups from a key while it is up)
    OptionsSheet sheet;
    sheet.Load(context.options.settings);
    COptionsSheet dialog(&frame, sheet, commands, startPage);
    open = &dialog;
    const int ended = dialog.ShowModal();
    open = nullptr;
    if (ended == wxID_OK)
        Apply(dialog, sheet);
    else
        dialog.CancelGroups();
}

// The groups page's merge asks about a new base directory; the window's placement and column
// widths are taken before the settings are saved, as for any save.
void COptionsCommands::Apply(COptionsSheet& dialog, OptionsSheet& sheet) {
    const auto ask = [this](const std::string& question) {
        return wxMessageBox(ToWx(question), "Morlavintex", wxYES_NO | wxICON_WARNING, &frame) == wxYES;
    };
    const OptionsApplied applied = commands.Apply(std::move(sheet), dialog.GroupsModel(), ask, [this] {
        frame.RememberWindow();
        return context.saveOptions();
    });
    ShowApplied(applied);
}

void COptionsCommands::ShowApplied(const OptionsApplied& applied) {
    CMorlavintexView& articles = frame.ArticleView();
    CGroupsView& groups = frame.GroupsView();
    // A shown newsgroup may have left the subscribed groups: the list shows none. The queue and
    // the log stay, sorted again by their own column as background work.
    if (auto shown = articles.ShownGroup(); shown && !context.isQueueOrLog(shown)) {
        articles.ShowGroup(nullptr);
    } else if (shown) {
        context.options.background.Post(shown, [shown] { shown->Sort(shown->SortColumn()); });
    }
    for (long row = groups.SelectedRow(); row >= 0; row = groups.SelectedRow()) groups.SetItemState(row, 0, wxLIST_STATE_SELECTED);
    groups.RefreshGroups();
    for (wxListCtrl* list : std::initializer_list<wxListCtrl*>{&articles, &groups}) {
        const long rules = wxLC_HRULES | wxLC_VRULES;
        const long style = list->GetWindowStyleFlag();
        list->SetWindowStyleFlag(applied.showGridLines ? style | rules : style & ~rules);
        list->Refresh();
    }
    frame.ShowSlotRows(applied.slotRows);
    articles.RefreshList(true);
    frame.Views().OnAppRefresh();
}

std::string COptionsCommands::Report() const {
    if (open) return open->Report();
    std::string lines = "options: closed\n";
    // How many Up keys, in the File menu opened from the keyboard, reach "Options...": the
    // enabled items from the bottom up to it (the tool bar's buttons have no positions to report).
    if (wxMenuBar* bar = frame.GetMenuBar(); bar && bar->GetMenuCount() > 0) {
        const wxMenuItemList& items = bar->GetMenu(0)->GetMenuItems();
        int ups = 0;
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if ((*item)->IsSeparator() || !(*item)->IsEnabled()) continue;
            ++ups;
            if ((*item)->GetId() == Cmd::Options) {
                lines += "options menu ups: " + std::to_string(ups) + "\n";
                break;
            }
        }
    }
    return lines;
}
