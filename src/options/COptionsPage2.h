#pragma once
// The groups page as one reusable panel: the group list with a tick per subscribed group, the
// Search box, the Manual add, the Download Dir box of the selected row, the base download
// directory, and the "Retrieve from Newsserver" button with its "Count:" text. The Options sheet
// shows it as its "Groups" page; the first-time wizard embeds it for its group-list and
// group-selection pages. Everything it decides lives in GroupsPageModel.
//
// Hosting it:
//   auto* page = new COptionsPage2(parent, commands, GroupsPageModel::Use::Full, [&] { return servers; });
//   page->ShowGroups();          // when the page is first shown: opens the list, ticks the subscribed
//   ...                          // groups (nothing is read before, so a page never shown changes nothing)
//   OK:     commands.Apply(sheet, page->Model(), ...)  or  commands.CommitGroups(*page->Model(), yes)
//   Cancel: page->Cancel();
// Model() is null until ShowGroups ran. `servers` is asked when a retrieval starts (the News
// Servers page's list with its unsaved edits, or the wizard's detected servers); Disabled servers
// are passed over.
//
// The retrieval runs on a worker; its progress and end come over to this panel with CallAfter
// and are shown here. Cancel and the panel's destruction cancel the worker without waiting for
// it: nothing of it reaches the panel afterwards, and it ends on its own. UI thread only.
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "options/GroupListRetrieval.h"
#include "options/GroupsPageModel.h"
#include "store/Newsserver.h"

class CGroupsPageList;
class OptionsCommands;

class COptionsPage2 : public wxPanel {
public:
    using ServerSource = std::function<ServerList()>;

    // `commands` outlives the panel. With Use::SelectionOnly (the wizard's group selection) the
    // Retrieve button, the count, the Manual add and the Download Dir box are hidden.
    COptionsPage2(wxWindow* parent, OptionsCommands& commands, GroupsPageModel::Use use, ServerSource servers);
    ~COptionsPage2() override;

    // The first time: opens the group list and ticks the subscribed groups (with a wait
    // cursor). Later calls do nothing. False when the list could not be opened (it stays empty).
    bool ShowGroups();
    // The page's model once ShowGroups ran, else null (a page never shown takes no part in OK).
    GroupsPageModel* Model();
    // Starts the group-list retrieval, as the Retrieve button does. False while one runs.
    bool StartRetrieval();
    bool Retrieving() const { return model && model->Retrieving(); }
    // Cancels a running retrieval without waiting for it (OK's Commit stops it and waits).
    void Cancel();

    // The Search box (the wizard's keywords): its text and label.
    void SetSearchText(const std::string& text);
    std::string SearchText() const;
    void SetSearchLabel(const std::string& label);
    // A line of text right above the list (the wizard's request to tick groups).
    void SetListLabel(const std::string& label);
    std::string CountText() const;
    // The base download directory as the page shows it.
    const std::string& BaseDir() const { return model->BaseDir(); }
    wxButton& RetrieveButton() { return *retrieveButton; }

    // Told on the UI thread when a retrieval ended, after the page has shown its outcome (the
    // wizard's "Ready. Scanned ..." text and its Back and Next buttons).
    std::function<void(const GroupListOutcome& outcome)> onRetrievalDone;

    // "key: value" lines for the program's UI report: the rows shown, the count, and the screen
    // positions of the controls, each key prefixed with `prefix`.
    std::string Report(const std::string& prefix) const;

private:
    wxSizer* BuildRetrieveRow();
    wxSizer* BuildManualRow();
    wxSizer* BuildDirectoryRow();
    wxSizer* BuildBaseDirBox();
    void BindEvents();

    void OnRetrieve(wxCommandEvent&);
    void OnProgress(const GroupListProgress& progress);
    void OnRetrievalDone(const GroupListOutcome& outcome);
    void OnAdd(wxCommandEvent&);
    void OnSearchChange(wxCommandEvent&);
    void OnDirChange(wxCommandEvent&);
    void OnBaseDirChange(wxCommandEvent&);
    void OnBrowseBaseDir(wxCommandEvent&);
    void OnBrowseGroupDir(wxCommandEvent&);
    void OnItemSelected(wxListEvent& event);
    void OnItemChecked(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnCacheHint(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    // Ticks or unticks a row (check box or double click).
    void Toggle(long row);
    void ShowToggle(long row, const GroupsPageModel::Toggle& toggle);
    // The folder picker; empty when the user cancelled.
    std::string BrowseFolder(const wxString& title);

    OptionsCommands& commands;
    GroupsPageModel::Use use;
    ServerSource servers;
    std::unique_ptr<GroupsPageModel> model;
    bool shown = false;

    wxButton* retrieveButton = nullptr;
    wxStaticText* countText = nullptr;
    wxTextCtrl* manualEdit = nullptr;
    wxButton* addButton = nullptr;
    wxStaticText* searchLabel = nullptr;
    wxTextCtrl* searchEdit = nullptr;
    CGroupsPageList* list = nullptr;
    wxTextCtrl* dirEdit = nullptr;
    wxButton* dirBrowse = nullptr;
    wxTextCtrl* baseDirEdit = nullptr;
    wxButton* baseDirBrowse = nullptr;
};
