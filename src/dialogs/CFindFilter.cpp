/*
 * Builds the Find/Filter dialog, lays it out with sizers and turns "&Find Next" into a CFindEvent
 * posted to the owner. Request reads the controls at the moment of the click, and `canFind` gates
 * both the button's enabled state and the click itself. Closing runs `closing` and then destroys
 * the window. Report lists the controls' state and screen centres.
 */
#include "dialogs/CFindFilter.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "widgets/CWxText.h"

wxDEFINE_EVENT(EVT_FIND_FILTER, CFindEvent);

CFindEvent::CFindEvent(wxEventType type, FindRequest findRequest)
    : wxCommandEvent(type), request(std::move(findRequest)) {}

CFindFilter::CFindFilter(wxWindow* owner, const std::string& text, int action, bool regex)
    : wxDialog(owner, wxID_ANY, "Find/Filter") {
    findWhat = new wxTextCtrl(this, wxID_ANY, ToWx(text));
    wholeWord = new wxCheckBox(this, wxID_ANY, "Match &whole word only");
    matchCase = new wxCheckBox(this, wxID_ANY, "Match &case");
    auto* direction = new wxStaticBoxSizer(wxHORIZONTAL, this, "Direction");
    // wxRB_GROUP starts the group, so Up and Down exclude each other and Down alone tells the
    // direction.
    up = new wxRadioButton(direction->GetStaticBox(), wxID_ANY, "&Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    down = new wxRadioButton(direction->GetStaticBox(), wxID_ANY, "&Down");
    down->SetValue(true);
    direction->Add(up, 0, wxALL, 4);
    direction->Add(down, 0, wxALL, 4);
    findNext = new wxButton(this, wxID_OK, "&Find Next");
    findNext->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_actionCombo = new wxChoice(this, wxID_ANY);
    for (const char* actionText : kFindActionTexts) m_actionCombo->Append(actionText);
    // The initial selection is the index FindActionAt gives for `action`; Request maps the
    // selection back the same way.
    m_actionCombo->SetSelection(static_cast<int>(FindActionAt(action)));
    m_regexCheck = new wxCheckBox(this, wxID_ANY, "Regular &expression");
    m_regexCheck->SetValue(regex);
    // This starts whole word in the same state that OnRegularExpression keeps it in later.
    wholeWord->Enable(FindRequest::WholeWordEnabled(regex));

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    textRow->Add(findWhat, 1, wxALIGN_CENTER_VERTICAL);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    boxes->Add(wholeWord, 0, wxBOTTOM, 4);
    boxes->Add(matchCase, 0);
    auto* optionsRow = new wxBoxSizer(wxHORIZONTAL);
    optionsRow->Add(boxes, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    optionsRow->Add(direction, 0);
    auto* actionRow = new wxBoxSizer(wxHORIZONTAL);
    actionRow->Add(new wxStaticText(this, wxID_ANY, "Action:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    actionRow->Add(m_actionCombo, 1, wxALIGN_CENTER_VERTICAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(textRow, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(optionsRow, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(actionRow, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(m_regexCheck, 0);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(findNext, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(cancel, 0, wxEXPAND);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(left, 1, wxEXPAND | wxALL, 10);
    all->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(all);
    // The fitted size becomes the minimum, so the window cannot shrink below its contents.
    SetMinSize(GetSize());

    findNext->Bind(wxEVT_BUTTON, &CFindFilter::OnFindNext, this);
    // Binding Cancel on the dialog replaces its default handling, so Cancel goes through Close and
    // OnCloseWindow, where `closing` runs.
    Bind(wxEVT_BUTTON, &CFindFilter::OnCancel, this, wxID_CANCEL);  // the button and Escape
    m_regexCheck->Bind(wxEVT_CHECKBOX, &CFindFilter::OnRegularExpression, this);
    Bind(wxEVT_CLOSE_WINDOW, &CFindFilter::OnCloseWindow, this);
    findNext->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        // Find Next needs some text, and also `canFind` to be unset or to return true.
        event.Enable(!findWhat->IsEmpty() && (!canFind || canFind()));
    });
    // The pre-filled text is selected, so typing replaces it.
    findWhat->SelectAll();
    findWhat->SetFocus();
}

FindRequest CFindFilter::Request() const {
    FindRequest request;
    request.text = FromWx(findWhat->GetValue());
    request.wholeWord = wholeWord->GetValue();
    request.matchCase = matchCase->GetValue();
    request.regex = m_regexCheck->GetValue();
    // The radio buttons form one group, so `down` being false means Up.
    request.down = down->GetValue();
    request.action = FindActionAt(m_actionCombo->GetSelection());
    return request;
}

void CFindFilter::OnFindNext(wxCommandEvent&) {
    // UI updates run when the program is idle, so the button can still be enabled after `canFind`
    // turns false; the check is repeated here.
    if (canFind && !canFind()) return;
    CFindEvent event(EVT_FIND_FILTER, Request());
    event.SetEventObject(this);
    // wxPostEvent queues a copy made through CFindEvent::Clone, and the owner handles it later;
    // with no parent nothing is sent.
    if (wxWindow* owner = GetParent()) wxPostEvent(owner, event);
}

void CFindFilter::OnRegularExpression(wxCommandEvent&) {
    wholeWord->Enable(FindRequest::WholeWordEnabled(m_regexCheck->GetValue()));
}

void CFindFilter::OnCancel(wxCommandEvent&) { Close(); }

void CFindFilter::OnCloseWindow(wxCloseEvent&) {
    // The event is not skipped, so the dialog is destroyed even when the close could be vetoed.
    if (closing) closing();
    Destroy();
}

std::string CFindFilter::Report() const {
    const auto centre = [](const wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        // Integer division: a rectangle at x 100, width 81 gives 140.
        return std::to_string(rect.x + rect.width / 2) + " " + std::to_string(rect.y + rect.height / 2);
    };
    std::string report;
    report += "find title: " + FromWx(GetTitle()) + "\n";
    report += "find text: " + FromWx(findWhat->GetValue()) + "\n";
    report += "find action: " + FromWx(m_actionCombo->GetStringSelection()) + "\n";
    report += "find actions: " + std::to_string(m_actionCombo->GetCount()) + "\n";
    report += "find regex: " + std::to_string(m_regexCheck->GetValue() ? 1 : 0) + "\n";
    report += "find whole word enabled: " + std::to_string(wholeWord->IsEnabled() ? 1 : 0) + "\n";
    report += "find down: " + std::to_string(down->GetValue() ? 1 : 0) + "\n";
    report += "find next enabled: " + std::to_string(findNext->IsEnabled() ? 1 : 0) + "\n";
    report += "find text at: " + centre(findWhat) + "\n";
    report += "find action at: " + centre(m_actionCombo) + "\n";
    report += "find regex at: " + centre(m_regexCheck) + "\n";
    report += "find next at: " + centre(findNext) + "\n";
    report += "find cancel at: " + centre(FindWindow(wxID_CANCEL)) + "\n";
    return report;
}
