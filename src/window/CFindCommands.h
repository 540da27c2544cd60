#pragma once
// Find/Filter on the main window: the Find command opens a new Find/Filter dialog (every command
// one more; the newest is m_pFindFilter) starting from the last search's settings, and each
// "&Find Next" of any of them runs one search (OnFindReplace) on the group the article list
// shows. The search runs on a thread of its own (FindCommand); its result is applied to the list
// in one go, with the list's painting held back meanwhile. Cancel on the dialog whose Find Next
// started the running search, or closing that dialog, stops the search; so does Stop (AppCore).
//
// UI thread only.
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

#include "dialogs/CFindFilter.h"
#include "window/FindCommand.h"

class CMorlavintexView;
class Group;

class CFindCommands {
public:
    CFindCommands(wxFrame& frame, FindContext context, CMorlavintexView& articles);
    CFindCommands(const CFindCommands&) = delete;
    CFindCommands& operator=(const CFindCommands&) = delete;

    static bool Handles(int command);
    bool Enabled(int command) const;

    // The newest dialog's texts and places, for the program's UI report.
    std::string Report() const;

private:
    void OnFind(wxCommandEvent&);
    void OnFindReplace(CFindEvent& event);
    void Apply(const std::shared_ptr<Group>& group, const FindResult& result);

    wxFrame& frame;
    CMorlavintexView& articles;
    FindCommand search;
    wxWeakRef<CFindFilter> m_pFindFilter;  // the newest dialog; null once it is closed
    const wxObject* searchingDialog = nullptr;  // the dialog that started the running search
    int dialogsOpened = 0;
    // Expires with this object: a search's result that comes back later is dropped.
    const std::shared_ptr<CFindCommands*> alive = std::make_shared<CFindCommands*>(this);
};
