/*
 * Builds the groups panel's controls and passes each control event to GroupsPageModel, then shows
 * the model's answer in the list and text boxes. The constructor creates the model through
 * OptionsCommands at once, but the list is filled only when ShowGroups runs, and StartRetrieval
 * calls it itself. A retrieval gives the model two callbacks that repost their work with
 * CallAfter, so OnProgress and OnRetrievalDone run on the UI thread and update the count text, the
 * row count and the Retrieve button. Ticking a row goes through Toggle, which may ask for a folder
 * before the model subscribes the group.
 */
#include "options/COptionsPage2.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "options/CGroupsPageList.h"
#include "options/OptionsCommands.h"
#include "store/Log.h"
#include "widgets/CMessageBox.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CWxText.h"

// The model is made from `commands` in the initializer list, which works because the header
// declares `commands` before `model`, so it is initialized first.
COptionsPage2::COptionsPage2(wxWindow* parent, OptionsCommands& optionsCommands, GroupsPageModel::Use pageUse,
                             ServerSource serverSource)
    : wxPanel(parent),
      commands(optionsCommands),
      use(pageUse),
      servers(std::move(serverSource)),
      model(commands.MakeGroupsPage(pageUse)) {
    // Rows go into the column at fixed indexes: retrieve 0, manual 1, search 2, list 3, directory
    // 4, base-dir box 5. The SelectionOnly hiding below relies on those indexes.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(BuildRetrieveRow(), 0, wxEXPAND | wxALL, 5);
    column->Add(BuildManualRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchLabel = new wxStaticText(this, wxID_ANY, "Search:");
    searchEdit = new wxTextCtrl(this, wxID_ANY);
    searchRow->Add(searchLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    searchRow->Add(searchEdit, 1);
    column->Add(searchRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // The list is built on the model it displays, so the model has to exist already, which the
    // initializer list ensures.
    list = new CGroupsPageList(this, *model);
    list->SetMinSize(wxSize(-1, 200));
    column->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(BuildDirectoryRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(BuildBaseDirBox(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // Hides the sizers at 0, 1 and 4 (Retrieve, Manual and Download Dir rows). ShowItems(false)
    // only hides their windows, so BindEvents can still bind them, and Report skips them because
    // it checks IsShownOnScreen.
    if (use == GroupsPageModel::Use::SelectionOnly) {
        for (wxSizer* hidden : {column->GetItem(size_t{0})->GetSizer(), column->GetItem(size_t{1})->GetSizer(),
                                column->GetItem(size_t{4})->GetSizer()})
            hidden->ShowItems(false);
    }
    SetSizer(column);
    // Comes last because BindEvents dereferences every control pointer.
    BindEvents();
}

// Cancels a running retrieval before the window goes, so that no progress or end is carried
// over to it afterwards (what was queued already goes with the window).
COptionsPage2::~COptionsPage2() { model.reset(); }

wxSizer* COptionsPage2::BuildRetrieveRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    retrieveButton = new wxButton(this, wxID_ANY, "Retrieve from Newsserver");
    // The fixed 120 px width and wxST_NO_AUTORESIZE keep the row from resizing as the count text
    // changes during a retrieval.
    countText = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(120, -1), wxBORDER_SUNKEN | wxST_NO_AUTORESIZE);
    row->Add(retrieveButton, 0, wxRIGHT, 10);
    row->Add(new wxStaticText(this, wxID_ANY, "Count:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(countText, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

wxSizer* COptionsPage2::BuildManualRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    manualEdit = new wxTextCtrl(this, wxID_ANY);
    addButton = new wxButton(this, wxID_ANY, "Add");
    row->Add(new wxStaticText(this, wxID_ANY, "Manual:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(manualEdit, 1, wxRIGHT, 5);
    row->Add(addButton, 0);
    return row;
}

wxSizer* COptionsPage2::BuildDirectoryRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    dirEdit = new wxTextCtrl(this, wxID_ANY);
    dirBrowse = new wxButton(this, wxID_ANY, "Browse...");
    row->Add(new wxStaticText(this, wxID_ANY, "Download Dir:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(dirEdit, 1, wxRIGHT, 5);
    row->Add(dirBrowse, 0);
    return row;
}

wxSizer* COptionsPage2::BuildBaseDirBox() {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Base download directory");
    // The initial text comes from the model before BindEvents runs, so it raises no
    // OnBaseDirChange. The controls are children of the static box, as wxStaticBoxSizer expects.
    baseDirEdit = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, ToWx(model->BaseDir()));
    baseDirBrowse = new wxButton(box->GetStaticBox(), wxID_ANY, "Browse...");
    box->Add(baseDirEdit, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->Add(baseDirBrowse, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    return box;
}

void COptionsPage2::BindEvents() {
    retrieveButton->Bind(wxEVT_BUTTON, &COptionsPage2::OnRetrieve, this);
    addButton->Bind(wxEVT_BUTTON, &COptionsPage2::OnAdd, this);
    searchEdit->Bind(wxEVT_TEXT, &COptionsPage2::OnSearchChange, this);
    dirEdit->Bind(wxEVT_TEXT, &COptionsPage2::OnDirChange, this);
    baseDirEdit->Bind(wxEVT_TEXT, &COptionsPage2::OnBaseDirChange, this);
    baseDirBrowse->Bind(wxEVT_BUTTON, &COptionsPage2::OnBrowseBaseDir, this);
    dirBrowse->Bind(wxEVT_BUTTON, &COptionsPage2::OnBrowseGroupDir, this);
    list->Bind(wxEVT_LIST_ITEM_SELECTED, &COptionsPage2::OnItemSelected, this);
    // Checked and unchecked events both toggle through the model, which holds the real tick.
    // ShowToggle then redraws the row from it.
    list->Bind(wxEVT_LIST_ITEM_CHECKED, &COptionsPage2::OnItemChecked, this);
    list->Bind(wxEVT_LIST_ITEM_UNCHECKED, &COptionsPage2::OnItemChecked, this);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &COptionsPage2::OnItemActivated, this);
    // The list is sized with SetItemCount and asks for rows on demand. Cache hints let the model
    // prefetch the From..To range before it is drawn.
    list->Bind(wxEVT_LIST_CACHE_HINT, &COptionsPage2::OnCacheHint, this);
    list->Bind(wxEVT_LIST_COL_CLICK, &COptionsPage2::OnColumnClick, this);
}

bool COptionsPage2::ShowGroups() {
    if (shown) return true;
    // `shown` is set before InitGroupsPage, so even a failed open is tried only once. The first
    // call returns false and later calls return true.
    shown = true;
    wxBusyCursor wait;
    const bool opened = commands.InitGroupsPage(*model);
    list->ShowRowCount();
    return opened;
}

GroupsPageModel* COptionsPage2::Model() { return shown ? model.get() : nullptr; }

bool COptionsPage2::StartRetrieval() {
    // Makes sure the model is initialised and the list is filled before anything else is asked of
    // it.
    ShowGroups();
    if (model->Retrieving()) return false;
    // ChangeValue raises no wxEVT_TEXT, so OnSearchChange does not run. The model's search is
    // cleared directly on the next line instead.
    searchEdit->ChangeValue("");
    model->SetSearch("");
    list->ShowRowCount();
    // The sinks run on the worker: each carries its values over to this window.
    const bool started = model->StartRetrieval(
        servers ? servers() : ServerList{}, GroupListRetrieval::ConnectAndLogIn,
        [this](const GroupListProgress& progress) { CallAfter([this, progress] { OnProgress(progress); }); },
        [this](const GroupListOutcome& outcome) { CallAfter([this, outcome] { OnRetrievalDone(outcome); }); });
    // The button is disabled only when a retrieval really started. OnRetrievalDone enables it
    // again.
    if (started) retrieveButton->Disable();
    return started;
}

void COptionsPage2::Cancel() {
    if (model) model->Cancel();
}

// Unlike ChangeValue, SetValue raises wxEVT_TEXT, so OnSearchChange applies the text to the model
// and resizes the list.
void COptionsPage2::SetSearchText(const std::string& text) { searchEdit->SetValue(ToWx(text)); }

std::string COptionsPage2::SearchText() const { return FromWx(searchEdit->GetValue()); }

void COptionsPage2::SetSearchLabel(const std::string& label) {
    searchLabel->SetLabel(ToWx(label));
    Layout();
}

void COptionsPage2::SetListLabel(const std::string& label) {
    // Finds the list's index in the column and inserts the label just before it. If the list is
    // not found, the index ends at items.size() and the label is appended. Each call inserts one
    // more label.
    wxSizer* column = GetSizer();
    const wxSizerItemList& items = column->GetChildren();
    size_t index = 0;
    while (index < items.size() && items[index]->GetWindow() != list) ++index;
    column->Insert(index, new wxStaticText(this, wxID_ANY, ToWx(label)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    Layout();
}

std::string COptionsPage2::CountText() const { return FromWx(countText->GetLabel()); }

void COptionsPage2::OnRetrieve(wxCommandEvent&) { StartRetrieval(); }

void COptionsPage2::OnProgress(const GroupListProgress& progress) {
    countText->SetLabel(ToWx(progress.countText));
    list->ShowRowCount();
}

void COptionsPage2::OnRetrievalDone(const GroupListOutcome& outcome) {
    // Enabled before any message box, so the page is usable again once the outcome is shown. The
    // host's hook runs last, after the page has updated.
    retrieveButton->Enable();
    countText->SetLabel(ToWx(outcome.countText));
    list->ShowRowCount();
    if (!outcome.message.empty())
        ShowMessageBox(this, outcome.messageKind, outcome.message);
    if (onRetrievalDone) onRetrievalDone(outcome);
}

void COptionsPage2::OnAdd(wxCommandEvent&) {
    // An Empty result is dropped without a message. Only an Added result changes the row count.
    switch (model->AddManual(FromWx(manualEdit->GetValue()))) {
    case GroupsPageModel::AddResult::Added: list->ShowRowCount(); break;
    case GroupsPageModel::AddResult::Refused:
        ShowMessageBox(this, MessageKind::Warning, GroupsPageModel::kRefusedNameText);
        break;
    case GroupsPageModel::AddResult::Empty: break;
    }
}

void COptionsPage2::OnSearchChange(wxCommandEvent&) {
    // SetSearch returns the number of matching rows, which becomes the virtual list's item count.
    // Refresh(false) redraws without erasing the background.
    const auto rows = model->SetSearch(FromWx(searchEdit->GetValue()));
    list->SetItemCount(static_cast<long>(rows));
    list->Refresh(false);
}

void COptionsPage2::OnDirChange(wxCommandEvent&) {
    // The model may refuse the text. When it accepts it, only the selected row is redrawn, and
    // only if one is selected (SelectedRow() >= 0).
    if (model->SetDirectoryText(FromWx(dirEdit->GetValue())) && model->SelectedRow() >= 0)
        list->RefreshItem(static_cast<long>(model->SelectedRow()));
}

void COptionsPage2::OnBaseDirChange(wxCommandEvent&) { model->SetBaseDir(FromWx(baseDirEdit->GetValue())); }

void COptionsPage2::OnBrowseBaseDir(wxCommandEvent&) {
    const std::string folder = BrowseFolder("Choose Folder for base download directory");
    // A cancelled picker returns empty and leaves the box alone. SetValue raises wxEVT_TEXT, so
    // OnBaseDirChange stores the new folder.
    if (!folder.empty()) baseDirEdit->SetValue(ToWx(folder));
}

void COptionsPage2::OnBrowseGroupDir(wxCommandEvent&) {
    const std::string folder = BrowseFolder("Choose Folder for group");
    // A slash is appended, so picking "/news/alt" shows "/news/alt/". SetValue raises wxEVT_TEXT,
    // so OnDirChange stores it for the selected row.
    if (!folder.empty()) dirEdit->SetValue(ToWx(folder + "/"));
}

// Only a row that became selected and focused takes the Download Dir box; the box shows its
// directory without storing it again.
void COptionsPage2::OnItemSelected(wxListEvent& event) {
    const long row = event.GetIndex();
    Log("change: %d\n", list->GetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED));
    // Rows that are selected but not focused are ignored.
    if (list->GetItemState(row, wxLIST_STATE_FOCUSED) == 0) return;
    if (const auto directory = model->SelectRow(row)) dirEdit->ChangeValue(ToWx(*directory));
}

void COptionsPage2::OnItemChecked(wxListEvent& event) {
    Log("CLICK! %d\n", list->ScreenToClient(wxGetMousePosition()).x);
    Toggle(event.GetIndex());
}

void COptionsPage2::OnItemActivated(wxListEvent& event) { Toggle(event.GetIndex()); }

void COptionsPage2::OnCacheHint(wxListEvent& event) { model->Prefetch(event.GetCacheFrom(), event.GetCacheTo()); }

void COptionsPage2::OnColumnClick(wxListEvent& event) {
    if (model->SortByColumn(event.GetColumn())) list->Refresh(false);
}

void COptionsPage2::Toggle(long row) {
    // A negative index (no row) does nothing.
    if (row < 0) return;
    auto toggle = model->ToggleRow(row);
    if (toggle.result == GroupsPageModel::Toggle::Result::NeedsFolder) {
        const std::string folder = BrowseFolder("Select download directory");
        // When the folder picker is cancelled, a default Toggle stands in for the result.
        // ShowToggle then only redraws the row, which puts the stored tick back over the check
        // box's own change.
        toggle = folder.empty() ? GroupsPageModel::Toggle{} : model->SubscribeInto(row, folder);
    }
    ShowToggle(row, toggle);
}

void COptionsPage2::ShowToggle(long row, const GroupsPageModel::Toggle& toggle) {
    // ChangeValue shows the directory without raising OnDirChange, so it is not written back to
    // the model.
    if (toggle.result == GroupsPageModel::Toggle::Result::Toggled) dirEdit->ChangeValue(ToWx(toggle.directory));
    list->RefreshItem(row);  // an unchanged row shows its stored tick again
}

std::string COptionsPage2::BrowseFolder(const wxString& title) {
    wxDirDialog picker(this, title, wxEmptyString, wxDD_DEFAULT_STYLE);
    // Any result other than wxID_OK gives an empty string, which every caller treats as "nothing
    // chosen".
    return picker.ShowModal() == wxID_OK ? FromWx(picker.GetPath()) : std::string();
}

std::string COptionsPage2::Report(const std::string& prefix) const {
    std::string lines;
    const auto add = [&](const std::string& key, const std::string& value) { lines += prefix + key + ": " + value + "\n"; };
    add("rows", std::to_string(list->GetItemCount()));
    add("count", CountText());
    add("retrieving", Retrieving() ? "1" : "0");
    add("search", FromWx(searchEdit->GetValue()));
    add("dir", FromWx(dirEdit->GetValue()));
    add("base dir", FromWx(baseDirEdit->GetValue()));
    const long top = list->GetTopItem();
    // `last` is exclusive and capped at the item count. The +1 covers a partly visible row. With
    // top 10, 20 rows per page and 100 items, rows 10 to 30 are reported, and never more than 40.
    const long last = std::min<long>(list->GetItemCount(), top + list->GetCountPerPage() + 1);
    for (long row = top; row >= 0 && row < last && row < top + 40; ++row) {
        GroupsPageModel::RowView view;
        // Rows the model cannot supply are skipped, not reported as empty.
        if (!model->GetRow(row, view)) continue;
        const std::string key = "row " + std::to_string(row);
        add(key, view.texts[0] + " | " + view.texts[4]);
        add(key + " ticked", view.ticked ? "1" : "0");
        add(key + " box at", ScreenPointText(list->CheckBoxCentre(row)));
        add(key + " at", ScreenPointText(list->NameCentre(row)));
    }
    for (const auto& [name, window] : std::initializer_list<std::pair<const char*, const wxWindow*>>{
             {"retrieve", retrieveButton}, {"manual", manualEdit}, {"add", addButton}, {"search", searchEdit},
             {"dir", dirEdit}, {"dir browse", dirBrowse}, {"base dir", baseDirEdit},
             {"base dir browse", baseDirBrowse}})
        if (window->IsShownOnScreen()) add(std::string(name) + " at", ScreenCentreText(*window));
    return lines;
}
