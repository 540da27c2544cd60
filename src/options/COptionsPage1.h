#pragma once
// The News Servers page: a host field over the list of servers, Add (also the Enter key anywhere
// on the page), Delete, Up, Down and Check, and the fields of the servers (user name, password,
// port, Disabled, SSL). What the page does lives in ServerListEditor; Check runs on a worker
// (ServerCheckJob) and its answer comes back with CallAfter.
//
// UI thread only. The panel's destruction stops the check and joins it.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "options/PageRefusal.h"
#include "options/ServerCheckJob.h"
#include "options/ServerListEditor.h"

class COptionsPage1 : public wxPanel {
public:
    COptionsPage1(wxWindow* parent, std::vector<Newsserver> servers);
    ~COptionsPage1() override;

    // The servers with the user's edits, in page order (enabled and disabled together).
    const std::vector<Newsserver>& Servers() const { return editor.Servers(); }
    // The page may not be left while the port field holds no port from 1 to 65535.
    std::optional<PageRefusal> Check() const;

    std::string Report(const std::string& prefix) const;

private:
    void OnHostText(wxCommandEvent&);
    void OnSelect(wxCommandEvent&);
    void OnAdd(wxCommandEvent&);
    void OnDelete(wxCommandEvent&);
    void OnUp(wxCommandEvent&);
    void OnDown(wxCommandEvent&);
    void OnCheck(wxCommandEvent&);
    void OnCheckDone(const ServerCheckResult& result);
    void OnCharHook(wxKeyEvent& event);
    // Rows from the editor's servers, its selection, host text and fields into the controls.
    void FillList();
    void ShowFields();
    // A field whose text the editor refused is kept for correcting and marked.
    static void MarkField(wxTextCtrl* field, bool valid);

    ServerListEditor editor;
    ServerCheckJob checkJob;
    bool portValid = true;
    bool passwordValid = true;

    wxTextCtrl* hostEdit = nullptr;
    wxListBox* serverList = nullptr;
    wxButton* addButton = nullptr;
    wxButton* upButton = nullptr;
    wxButton* downButton = nullptr;
    wxButton* checkButton = nullptr;
    wxButton* deleteButton = nullptr;
    wxTextCtrl* userEdit = nullptr;
    wxTextCtrl* passwordEdit = nullptr;
    wxTextCtrl* portEdit = nullptr;
    wxCheckBox* disabledBox = nullptr;
    wxCheckBox* sslBox = nullptr;
};
