#include "window/CAutograbCommands.h"

#include <utility>

#include "store/Group.h"
#include "store/Log.h"
#include "window/CGroupsView.h"
#include "window/CMainStatusBar.h"
#include "window/CMorlavintexView.h"
#include "window/MainMenu.h"

CAutograbCommands::CAutograbCommands(wxFrame& frame, AutograbContext autograbContext, CGroupsView& groupsView,
                                     CMorlavintexView& articleView, CMainStatusBar& bar)
    : context(std::move(autograbContext)), groups(groupsView), articles(articleView), statusBar(bar) {
    frame.Bind(wxEVT_MENU, &CAutograbCommands::OnAutograbAll, this, Cmd::AutograbAll);
}

bool CAutograbCommands::Handles(int command) { return command == Cmd::AutograbAll; }

// No slot thread, no Autograb and no background job on a group: a run starts on groups no other
// work holds.
bool CAutograbCommands::Enabled(int) const { return !context.workIsRunning(); }

void CAutograbCommands::OnAutograbAll(wxCommandEvent&) {
    if (context.workIsRunning() || !context.startAutograb()) return;
    Log("Autograb started\n");
}

// The groups list's selection shows the group; the List tab then shows the selected group.
void CAutograbCommands::ShowGroup(const std::string& name, bool allRowsSelected) {
    const long row = groups.RowOf(name);
    if (row < 0) return;
    if (groups.SelectedRow() != row) groups.SelectRow(row);
    statusBar.Tabs().SelectItem(0);
    if (articles.ShownGroup() && articles.ShownGroup()->Name() == name && allRowsSelected) {
        articles.RefreshList(false);
        articles.SelectAllRows();
    }
}

std::string CAutograbCommands::Report() const {
    std::string report = "autograb enabled: " + std::to_string(Enabled(Cmd::AutograbAll) ? 1 : 0) + "\n";
    report += "autograb running: " + std::to_string(context.autograbRunning.load()) + "\n";
    return report;
}
