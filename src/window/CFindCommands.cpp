#include "window/CFindCommands.h"

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include "store/Group.h"
#include "window/CMorlavintexView.h"
#include "window/MainMenu.h"

CFindCommands::CFindCommands(wxFrame& owner, FindContext context, CMorlavintexView& articleView)
    : frame(owner), articles(articleView), search(context) {
    frame.Bind(wxEVT_MENU, &CFindCommands::OnFind, this, Cmd::Find);
    frame.Bind(EVT_FIND_FILTER, &CFindCommands::OnFindReplace, this);
}

bool CFindCommands::Handles(int command) { return command == Cmd::Find; }

bool CFindCommands::Enabled(int) const { return true; }

void CFindCommands::OnFind(wxCommandEvent&) {
    auto* dialog = new CFindFilter(&frame, search.m_findText, search.m_findAction, search.m_findRegex != 0);
    dialog->canFind = [this] { return !search.Searching(); };
    // Closing the dialog whose Find Next started the running search stops it.
    dialog->closing = [self = std::weak_ptr<CFindCommands*>(alive), dialog] {
        const auto commands = self.lock();
        if (commands && (*commands)->search.Searching() && (*commands)->searchingDialog == dialog)
            (*commands)->search.Stop();
    };
    m_pFindFilter = dialog;
    ++dialogsOpened;
    dialog->Show();
}

// The rows are deselected at once; the search itself runs as background work, and its result
// comes back to this thread to be applied.
void CFindCommands::OnFindReplace(CFindEvent& event) {
    const std::shared_ptr<Group> group = articles.ShownGroup();
    if (!group || search.Searching()) return;
    const long start = articles.FindStartRow();
    const bool startSelected =
        start >= 0 && start < articles.GetItemCount() && articles.GetItemState(start, wxLIST_STATE_SELECTED) != 0;
    articles.DeselectAll();
    // The result comes back through the application object, which outlives the window: a search
    // that ends after the window has gone finds nothing to apply it to.
    std::weak_ptr<CFindCommands*> self = alive;
    const bool started = search.Search(group, event.Request(), start, startSelected, [self, group](const FindResult& result) {
        wxTheApp->CallAfter([self, group, result] {
            if (const auto commands = self.lock()) (*commands)->Apply(group, result);
        });
    });
    if (!started) return;
    searchingDialog = event.GetEventObject();
    wxBeginBusyCursor();  // the wait cursor until the result is applied
}

void CFindCommands::Apply(const std::shared_ptr<Group>& group, const FindResult& result) {
    search.Applied();
    searchingDialog = nullptr;
    wxEndBusyCursor();
    if (articles.ShownGroup() != group) return;  // the list shows another group by now
    articles.Freeze();
    articles.RefreshList(false);  // Remove and Keep changed the row count
    articles.DeselectAll();
    for (const int64_t row : result.selectRows)
        articles.SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (!result.selectRows.empty()) {
        const long last = static_cast<long>(result.selectRows.back());
        articles.SetItemState(last, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        articles.EnsureVisible(last);
    }
    articles.SetFindStartRow(static_cast<long>(result.nextStartRow));
    articles.Thaw();
}

std::string CFindCommands::Report() const {
    std::string report = "find dialogs opened: " + std::to_string(dialogsOpened) + "\n";
    report += "find dialog open: " + std::to_string(m_pFindFilter ? 1 : 0) + "\n";
    report += "find start row: " + std::to_string(articles.FindStartRow()) + "\n";
    report += "find searching: " + std::to_string(search.Searching() ? 1 : 0) + "\n";
    std::string selected;
    long row = -1;
    for (int shown = 0; shown < 40 && (row = articles.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0; ++shown)
        selected += (selected.empty() ? "" : " ") + std::to_string(row);
    report += "find selected rows: " + selected + "\n";
    if (m_pFindFilter) report += m_pFindFilter->Report();
    return report;
}
