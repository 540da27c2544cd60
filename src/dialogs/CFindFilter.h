#pragma once
// The Find/Filter dialog: modeless, one per Find command, several may be open at once. It holds
// the search text, "Match &whole word only", "Match &case", the direction, the action list and
// "Regular &expression" (which disables whole word). Each "&Find Next" sends its owner a
// CFindEvent carrying the search as a FindRequest; the owner runs it. Cancel or closing the
// dialog tells the owner (which stops the search the dialog started) and destroys it.
//
// UI thread only.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "dialogs/FindRequest.h"

// One press of "&Find Next", sent to the dialog's owner.
class CFindEvent : public wxCommandEvent {
public:
    CFindEvent(wxEventType type, FindRequest request);
    wxEvent* Clone() const override { return new CFindEvent(*this); }
    const FindRequest& Request() const { return request; }

private:
    FindRequest request;
};
wxDECLARE_EVENT(EVT_FIND_FILTER, CFindEvent);

class CFindFilter : public wxDialog {
public:
    // Opens the dialog (not shown yet) with the text, the action list at `action` and the
    // expression box as `regex`; the direction Down, the two match boxes unticked.
    CFindFilter(wxWindow* owner, const std::string& text, int action, bool regex);

    // Set by the owner: false while a search is still being carried out (Find Next waits).
    std::function<bool()> canFind;
    // Set by the owner: called when Cancel or the window's close ends the dialog.
    std::function<void()> closing;

    // What the dialog shows, for the program's UI report (GUI tests).
    std::string Report() const;

private:
    void OnFindNext(wxCommandEvent& event);
    void OnRegularExpression(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    FindRequest Request() const;

    wxTextCtrl* findWhat = nullptr;
    wxCheckBox* wholeWord = nullptr;
    wxCheckBox* matchCase = nullptr;
    wxRadioButton* up = nullptr;
    wxRadioButton* down = nullptr;
    wxButton* findNext = nullptr;
    wxChoice* m_actionCombo = nullptr;
    wxCheckBox* m_regexCheck = nullptr;
};
