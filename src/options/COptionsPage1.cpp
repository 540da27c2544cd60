/*
 * Builds the News Servers panel and passes every edit to a ServerListEditor, which holds the
 * servers, the selection and the fields. The panel only copies the editor's state back into its
 * controls. A list-changing button refills the list only when the editor reports a change;
 * FillList and then ShowFields rewrite every control from the editor. Port and password are
 * checked as they are typed. A refused value stays in its field, turns pink, and makes Check
 * refuse to let the user leave the page.
 */
#include "options/COptionsPage1.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "options/PageRefusal.h"
#include "widgets/CMessageBox.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"

COptionsPage1::COptionsPage1(wxWindow* parent, std::vector<Newsserver> servers)
    : wxPanel(parent), editor(std::move(servers)) {
    auto* serversBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "News Servers");
    // The controls are parented to the static box itself rather than to the panel, as
    // wxStaticBoxSizer expects of its contents.
    wxWindow* box = serversBox->GetStaticBox();
    auto* hostColumn = new wxBoxSizer(wxVERTICAL);
    hostEdit = new wxTextCtrl(box, wxID_ANY);
    // wxLB_NEEDED_SB shows a scroll bar only when the hosts overflow the fixed 150-pixel height.
    serverList = new wxListBox(box, wxID_ANY, wxDefaultPosition, wxSize(-1, 150), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
    hostColumn->Add(hostEdit, 0, wxEXPAND | wxBOTTOM, 2);
    hostColumn->Add(serverList, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    addButton = new wxButton(box, wxID_ANY, "Add");
    upButton = new wxButton(box, wxID_ANY, "Up");
    downButton = new wxButton(box, wxID_ANY, "Down");
    checkButton = new wxButton(box, wxID_ANY, "Check");
    deleteButton = new wxButton(box, wxID_ANY, "Delete");
    for (wxButton* button : {addButton, upButton, downButton, checkButton, deleteButton}) buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 2);
    serversBox->Add(hostColumn, 1, wxEXPAND | wxALL, 5);
    serversBox->Add(buttons, 0, wxALL, 5);

    auto* fieldsBox = new wxStaticBoxSizer(wxVERTICAL, this, "Authorization/Misc");
    wxWindow* fieldsParent = fieldsBox->GetStaticBox();
    // The grid has two columns with 5-pixel gaps. Column 1 grows, so the text fields take the
    // spare width while the labels keep their size.
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    userEdit = new wxTextCtrl(fieldsParent, wxID_ANY);
    passwordEdit = new wxTextCtrl(fieldsParent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    // Digits only: other keys are not taken.
    portEdit = new wxTextCtrl(fieldsParent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                              wxTextValidator(wxFILTER_DIGITS));
    grid->Add(new wxStaticText(fieldsParent, wxID_ANY, "Username:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(userEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(fieldsParent, wxID_ANY, "Password:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(passwordEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(fieldsParent, wxID_ANY, "Port:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(portEdit, 0);
    disabledBox = new wxCheckBox(fieldsParent, wxID_ANY, "Disabled");
    sslBox = new wxCheckBox(fieldsParent, wxID_ANY, "SSL");
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(disabledBox, 0, wxRIGHT, 20);
    boxes->Add(sslBox, 0);
    fieldsBox->Add(grid, 0, wxEXPAND | wxALL, 5);
    fieldsBox->Add(boxes, 0, wxALL, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(serversBox, 1, wxEXPAND | wxALL, 5);
    column->Add(new wxStaticText(this, wxID_ANY, ServerListEditor::kFirstServerText), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    column->Add(fieldsBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(column);

    hostEdit->Bind(wxEVT_TEXT, &COptionsPage1::OnHostText, this);
    serverList->Bind(wxEVT_LISTBOX, &COptionsPage1::OnSelect, this);
    addButton->Bind(wxEVT_BUTTON, &COptionsPage1::OnAdd, this);
    deleteButton->Bind(wxEVT_BUTTON, &COptionsPage1::OnDelete, this);
    upButton->Bind(wxEVT_BUTTON, &COptionsPage1::OnUp, this);
    downButton->Bind(wxEVT_BUTTON, &COptionsPage1::OnDown, this);
    checkButton->Bind(wxEVT_BUTTON, &COptionsPage1::OnCheck, this);
    // Unlike port and password, the user name keeps no validity flag; the editor's answer is not
    // looked at.
    userEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { editor.SetUser(FromWx(userEdit->GetValue())); });
    // A port that is no port, or a password the settings file cannot keep, is kept for
    // correcting and marked; the page is not left with it.
    passwordEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Check reads this flag. It stays false until the editor accepts the text or ShowFields
        // resets it.
        passwordValid = editor.SetPassword(FromWx(passwordEdit->GetValue()));
        MarkField(passwordEdit, passwordValid);
    });
    disabledBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { editor.SetDisabled(disabledBox->GetValue()); });
    sslBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        editor.SetSsl(sslBox->GetValue());
        // After the SSL change, every field is shown again from the editor, so the port and the
        // other fields show whatever the editor now holds.
        ShowFields();
    });
    portEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        portValid = editor.SetPortText(FromWx(portEdit->GetValue()));
        MarkField(portEdit, portValid);
    });
    // wxEVT_CHAR_HOOK reaches the panel before the focused control handles the key, which is how
    // Enter is caught anywhere on the page.
    Bind(wxEVT_CHAR_HOOK, &COptionsPage1::OnCharHook, this);
    FillList();
}

COptionsPage1::~COptionsPage1() {
    // Stop asks the worker to end and Join waits for it, so no check is still running once the
    // panel's members are destroyed.
    checkJob.Stop();
    checkJob.Join();
}

std::optional<PageRefusal> COptionsPage1::Check() const {
    // The port is tested before the password, so when both are refused the port message is the one
    // shown.
    if (!portValid) return PageRefusal{kNewsServersPage, ServerListEditor::kPortMessage, -1};
    if (!passwordValid) return PageRefusal{kNewsServersPage, ServerListEditor::kPasswordMessage, -1};
    return std::nullopt;
}

void COptionsPage1::MarkField(wxTextCtrl* field, bool valid) {
    // wxNullColour returns the field to its default background; refused text gets a light red.
    field->SetBackgroundColour(valid ? wxNullColour : wxColour(255, 200, 200));
    field->Refresh();
}

void COptionsPage1::OnHostText(wxCommandEvent&) { editor.SetHostText(FromWx(hostEdit->GetValue())); }

void COptionsPage1::OnSelect(wxCommandEvent&) {
    // GetSelection gives -1 when no row is selected, and the editor receives that value as it
    // stands.
    editor.Select(serverList->GetSelection());
    ShowFields();
}

void COptionsPage1::OnAdd(wxCommandEvent&) {
    // Add uses the host text last passed on by OnHostText. On a false return the list is left
    // untouched.
    if (editor.Add()) FillList();
}

void COptionsPage1::OnDelete(wxCommandEvent&) {
    if (editor.Delete()) FillList();
}

void COptionsPage1::OnUp(wxCommandEvent&) {
    if (editor.MoveUp()) FillList();
}

void COptionsPage1::OnDown(wxCommandEvent&) {
    if (editor.MoveDown()) FillList();
}

// The look-ups block on the resolver: they run on a worker with a copy of the list.
void COptionsPage1::OnCheck(wxCommandEvent&) {
    // The button is disabled only when Start accepts the job, and OnCheckDone enables it again, so
    // it cannot start another check while one is pending.
    if (checkJob.Start(editor.Servers(), [this](const ServerCheckResult& result) {
            // The callback runs on the worker. CallAfter takes a copy of the result and runs
            // OnCheckDone on the UI thread, where touching the controls is allowed.
            CallAfter([this, result] { OnCheckDone(result); });
        }))
        checkButton->Disable();
}

void COptionsPage1::OnCheckDone(const ServerCheckResult& result) {
    checkButton->Enable();
    // result.kind chooses which kind of message box is shown.
    ShowMessageBox(this, result.kind, result.text);
}

// Enter adds the typed host, whichever control has the focus, and never presses the sheet's OK.
void COptionsPage1::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // A dummy event is passed because OnAdd ignores its argument.
        wxCommandEvent unused;
        OnAdd(unused);
        // Returning without Skip swallows the key, so neither the focused control nor the dialog's
        // default button sees Enter.
        return;
    }
    // All other keys go on to the focused control.
    event.Skip();
}

void COptionsPage1::FillList() {
    wxArrayString hosts;
    for (const Newsserver& server : editor.Servers()) hosts.Add(ToWx(server.host));
    // Set replaces every row, which also clears the list box's selection; the next line restores
    // it from the editor.
    serverList->Set(hosts);
    // A negative selection, meaning none, leaves the list unselected.
    if (editor.Selection() >= 0) serverList->SetSelection(editor.Selection());
    ShowFields();
}

// ChangeValue: showing the fields is not an edit of them.
void COptionsPage1::ShowFields() {
    const ServerListEditor::Fields& fields = editor.CurrentFields();
    hostEdit->ChangeValue(ToWx(editor.HostText()));
    userEdit->ChangeValue(ToWx(fields.user));
    passwordEdit->ChangeValue(ToWx(fields.password));
    portEdit->ChangeValue(wxString::Format("%d", fields.port));
    // The fields now show values the editor has accepted, so both flags and both marks are
    // cleared. A refused port or password typed earlier is replaced by the editor's value.
    portValid = passwordValid = true;
    MarkField(portEdit, true);
    MarkField(passwordEdit, true);
    disabledBox->SetValue(fields.disabled != 0);
    sslBox->SetValue(fields.ssl != 0);
}

std::string COptionsPage1::Report(const std::string& prefix) const {
    std::string lines;
    // Each line is the prefix, the key, ": " and the value; for example, prefix "p." and two
    // servers give "p.servers: 2".
    const auto add = [&](const std::string& key, const std::string& value) { lines += prefix + key + ": " + value + "\n"; };
    add("servers", std::to_string(editor.Servers().size()));
    for (size_t i = 0; i < editor.Servers().size(); ++i) {
        const Newsserver& server = editor.Servers()[i];
        // The server line holds the host and the port, then ssl and disabled as numbers.
        add("server " + std::to_string(i), server.host + " " + std::to_string(server.port) + " ssl " +
                                                std::to_string(server.ssl) + " disabled " + std::to_string(server.disabled));
    }
    // The selection is reported as -1 when no row is selected.
    add("selected", std::to_string(serverList->GetSelection()));
    add("port", FromWx(portEdit->GetValue()));
    // Shows whether the password field was created with masking.
    add("password masked", passwordEdit->HasFlag(wxTE_PASSWORD) ? "1" : "0");
    for (const auto& [name, window] : std::initializer_list<std::pair<const char*, const wxWindow*>>{
             {"host", hostEdit}, {"add", addButton}, {"user", userEdit}, {"password", passwordEdit},
             {"port", portEdit}, {"ssl", sslBox}, {"disabled", disabledBox}, {"check", checkButton}})
        add(std::string(name) + " at", ScreenCentreText(*window));
    return lines;
}
