#include "window/CMainFrame.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "app/AppCore.h"
#include "app/CoreCloseSteps.h"
#include "app/DesktopOpener.h"
#include "app/OptionalStep.h"
#include "store/DataDir.h"
#include "store/Log.h"
#include "widgets/CScreenPoints.h"
#include "widgets/CToolbarArt.h"
#include "widgets/CWxText.h"
#include "window/CAutograbCommands.h"
#include "window/CDesktopCommands.h"
#include "window/CFileDropTarget.h"
#include "window/CFindCommands.h"
#include "window/CGroupsView.h"
#include "window/CMainStatusBar.h"
#include "window/CMenus.h"
#include "window/CMessageCommands.h"
#include "window/CMorlavintexView.h"
#include "window/COptionsCommands.h"
#include "window/CSlotBar.h"
#include "window/CSpeedBar.h"
#include "window/CTransferCommands.h"
#include "window/CViewCommands.h"
#include "window/CWxUiPort.h"
#include "window/ListColumns.h"
#include "window/ListCommands.h"
#include "window/MainMenu.h"
#include "window/ScreenPlacement.h"
#include "window/SlotRow.h"
#include "window/StatusPanes.h"

namespace {
// The commands that work in this build; every other command of the menus and the tool bar is
// shown disabled until the part of the program behind it exists.
const std::set<int> kWorkingCommands = {
    Cmd::Exit,     Cmd::Help,        Cmd::ViewList,      Cmd::ViewQueue, Cmd::ViewLog,
    Cmd::NextTab,  Cmd::ViewToolbar, Cmd::ViewStatusBar, Cmd::ViewSpeed, Cmd::ViewThreads,
    Cmd::Options,
};

bool IsFrameCommand(int id) {
    for (const auto& menu : MainMenus())
        for (const auto& entry : menu.entries)
            if (entry.command != 0 && entry.command == id) return true;
    for (const auto& button : ToolbarButtons())
        if (button.command != 0 && button.command == id) return true;
    return false;
}

int& BarSetting(AppCore& core, int command) {
    switch (command) {
    case Cmd::ViewToolbar: return core.settings.m_Toolbar;
    case Cmd::ViewStatusBar: return core.settings.m_Statusbar;
    case Cmd::ViewSpeed: return core.settings.m_Speedbar;
    default: return core.settings.m_Threadbar;
    }
}

std::vector<ScreenRect> DisplayWorkAreas() {
    std::vector<ScreenRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect area = wxDisplay(i).GetClientArea();
        areas.push_back({area.x, area.y, area.width, area.height});
    }
    return areas;
}

wxPoint PrimaryWorkOrigin() { return wxDisplay(0u).GetClientArea().GetTopLeft(); }

}  // namespace

CMainFrame::CMainFrame(AppCore& appCore, CWxUiPort& uiPort, std::function<void()> stopTakingFiles, Closed closed)
    : wxFrame(nullptr, wxID_ANY, "Morlavintex"),
      core(appCore),
      port(uiPort),
      stopHandOvers(std::move(stopTakingFiles)),
      onClosed(std::move(closed)),
      closing(CloseSteps()),
      // A slot switched on while others work starts a download thread on it.
      slotCommands(core.run, [this](int slot) { core.StartDownloadThread(slot); }) {
    Log("Create Framewindow\n");
    SetIcons(ProgramIcons());
    BuildMenus();
    BuildToolbar();
    Log("Toolbar created\n");
    BuildClientArea();
    Log("Threadbar created\n");
    statusBar = new CMainStatusBar(this, [this](int tab) { OnTabChanged(tab); });
    SetStatusBar(statusBar);
    SetStatusBarPane(kMessagePane);
    Log("Statusbar created\n");
    viewCommands = std::make_unique<CViewCommands>(*this, ViewContext::Of(core), *listCommands, *groupsView,
                                                   *articleView, *statusBar);
    viewCommands->importNzb = [this](const std::string& path) { ImportNzbFile(path); };
    desktopCommands = std::make_unique<CDesktopCommands>(*this, OptionsContext::Of(core), port);
    desktopCommands->groupsChanged = [this] { groupsView->RefreshGroups(); };
    desktopCommands->saveOptions = [this] {
        RememberWindow();
        return core.SaveOptions();
    };
    optionsCommands = std::make_unique<COptionsCommands>(*this, OptionsWindowContext::Of(core));
    findCommands = std::make_unique<CFindCommands>(*this, FindContext::Of(core), *articleView);
    autograbCommands =
        std::make_unique<CAutograbCommands>(*this, AutograbContext::Of(core), *groupsView, *articleView, *statusBar);
    transferCommands = std::make_unique<CTransferCommands>(*this, QueueContext::Of(core), *articleView, *statusBar, [this] {
        ShowSlotTable();
        OnAppRefresh();  // the list grows while a scan runs; the panes show the figures
    });
    transferCommands->taskStatusShown = [this](const std::string& text) { desktopCommands->SetTrayTip(text); };
    transferCommands->grabNow = [this] { return viewCommands->GrabNow() != ListCommands::GrabStart::Busy; };
    messageCommands = std::make_unique<CMessageCommands>(*this, MessageContext::Of(core), *viewCommands, *articleView);
    BuildKeys();
    ShowBarsFromSettings();
    Log("Show toolbars from options.\n");
    SetDropTarget(new CFileDropTarget([this](const std::vector<std::string>& paths) {
        Raise();
        for (const std::string& path : paths) ImportNzbFile(path);
    }));

    Bind(wxEVT_SHOW, &CMainFrame::OnShown, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &CMainFrame::OnMenuHighlight, this);
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, Cmd::Exit);
    Bind(wxEVT_MENU, &CMainFrame::OnHelp, this, Cmd::Help);
    for (int id : {Cmd::ViewList, Cmd::ViewQueue, Cmd::ViewLog}) Bind(wxEVT_MENU, &CMainFrame::OnViewTab, this, id);
    Bind(wxEVT_MENU, &CMainFrame::OnNextTab, this, Cmd::NextTab);
    Bind(wxEVT_CHECKBOX, &CMainFrame::OnThreadCheck, this, CSlotBar::kCheckId, CSlotBar::kCheckId + kSlotCount - 1);
    Bind(wxEVT_BUTTON, &CMainFrame::OnKillThread, this, CSlotBar::kKillId, CSlotBar::kKillId + kSlotCount - 1);
    for (int id : {Cmd::ViewToolbar, Cmd::ViewStatusBar, Cmd::ViewSpeed, Cmd::ViewThreads})
        Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, id);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        TrackNormalRect();
        event.Skip();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        TrackNormalRect();
        event.Skip();
    });
    port.SetFrame(this);
}

CMainFrame::~CMainFrame() {
    port.SetFrame(nullptr);
    Log("DESTROYING!\n");
}

void CMainFrame::BuildMenus() {
    auto* bar = new wxMenuBar;
    const auto& menus = MainMenus();
    const auto checkable = [](int command) {
        return command == Cmd::Pause || command == Cmd::ViewList || command == Cmd::ViewQueue || command == Cmd::ViewLog ||
               command == Cmd::ViewToolbar || command == Cmd::ViewStatusBar || command == Cmd::ViewSpeed ||
               command == Cmd::ViewThreads;
    };
    for (size_t m = 0; m < menus.size(); ++m)
        bar->Append(MakeMenu(menus[m], [m](size_t entry) { return MenuLabel(m, entry); }, checkable),
                    ToWx(menus[m].title));
    SetMenuBar(bar);
}

void CMainFrame::BuildToolbar() {
    wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT | wxTB_FLAT | wxTB_NODIVIDER);
    const wxSize imageSize = FromDIP(wxSize(32, 32));
    toolbar->SetToolBitmapSize(imageSize);
    for (const ToolButton& button : ToolbarButtons()) {
        if (button.command == 0)
            toolbar->AddSeparator();
        else
            // Pause stays pressed while the work is paused, as its menu item is ticked.
            toolbar->AddTool(button.command, ToWx(button.text), ToolbarImage(button.command, imageSize), wxNullBitmap,
                             button.command == Cmd::Pause ? wxITEM_CHECK : wxITEM_NORMAL, ToWx(ToolTip(button)),
                             ToWx(CommandPrompt(button.command)));
    }
    toolbar->Realize();
}

void CMainFrame::BuildClientArea() {
    root = new wxPanel(this);
    speedBar = new CSpeedBar(root, core);
    slotBar = new CSlotBar(root);
    slotBar->ShowRows(core.settings.m_UseThreads);
    slotBar->ShowSlots(ReadSlotRows(core.run));
    splitter = new wxSplitterWindow(root, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    splitter->SetMinimumPaneSize(20);
    listCommands = std::make_unique<ListCommands>(ListContext::Of(core));
    groupsView = new CGroupsView(splitter, core);
    articleView = new CMorlavintexView(splitter, core, *listCommands);
    splitter->SplitHorizontally(groupsView, articleView, core.settings.m_GroupsHeight);
    splitter->Bind(wxEVT_SIZE, &CMainFrame::OnSplitterSized, this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(speedBar, 0, wxEXPAND);
    column->Add(slotBar, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    column->Add(splitter, 1, wxEXPAND);
    root->SetSizer(column);
}

void CMainFrame::BuildKeys() {
    std::vector<wxAcceleratorEntry> entries;
    for (const KeyBinding& binding : KeysWithoutMenuItem()) {
        wxAcceleratorEntry entry;
        if (entry.FromString(ToWx(binding.key))) {
            entry.Set(entry.GetFlags(), entry.GetKeyCode(), binding.command);
            entries.push_back(entry);
        }
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::ShowBarsFromSettings() {
    GetToolBar()->Show(core.settings.m_Toolbar != 0);
    speedBar->Show(core.settings.m_Speedbar != 0);
    slotBar->Show(core.settings.m_Threadbar != 0);
    statusBar->Show(core.settings.m_Statusbar != 0);
    root->Layout();
    SendSizeEvent();
}

void CMainFrame::ApplyPlacement() {
    if (!core.settings.m_pWindowPlacement) {
        SetSize(FromDIP(wxSize(1000, 740)));
        Centre();
    } else {
        const wxPoint origin = PrimaryWorkOrigin();
        const ScreenRect saved = RectFromPlacement(*core.settings.m_pWindowPlacement, origin.x, origin.y);
        const ScreenRect placed = KeepTitleBarOnDisplay(saved, DisplayWorkAreas());
        SetSize(placed.x, placed.y, placed.width, placed.height);
        maximiseOnShow = core.settings.m_pWindowPlacement->showCmd == kShowMaximised;
        savedPosition = wxPoint(placed.x, placed.y);
    }
    normalRect = GetRect();
}

void CMainFrame::ShowFromPlacement() {
    Show();
    if (maximiseOnShow) Maximize();
    articleView->SetFocus();  // not the speed box, where typing would change the limit
    viewCommands->ShowQueueIfItHoldsRows();
    Log("Main window shown\n");
}

void CMainFrame::WhenOnScreen(std::function<void()> action) {
    if (onScreen)
        action();
    else
        waitingForScreen.push_back(std::move(action));
}

// GTK sends the show event when the window is mapped: at once without a window manager, later
// with one.
void CMainFrame::OnShown(wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown() || onScreen) return;
    onScreen = true;
    // A window manager places a new window by its own rules (openbox: at the top left) and honours
    // a move once the window is on screen: the saved place is asked for again. The toolkit skips
    // a move to where it believes the window is, hence the step aside first.
    if (savedPosition && !IsMaximized()) {
        Move(*savedPosition + wxPoint(1, 0));
        Move(*savedPosition);
    }
    for (auto& action : std::exchange(waitingForScreen, {})) CallAfter(std::move(action));
}

// Before the window is laid out on screen the splitter passes through sizes too small for the
// groups list's height (how small depends on the rows of the slot bar above it), and it keeps
// the smaller height it had to take. The saved height is given again at each size until the
// window is on screen with room for it.
void CMainFrame::OnSplitterSized(wxSizeEvent& event) {
    event.Skip();
    if (!groupsHeightPending) return;
    if (splitter->GetClientSize().y < core.settings.m_GroupsHeight + 2 * splitter->GetMinimumPaneSize()) return;
    splitter->SetSashPosition(core.settings.m_GroupsHeight);
    if (onScreen) groupsHeightPending = false;
}

void CMainFrame::TrackNormalRect() {
    if (IsShown() && !IsMaximized() && !IsIconized()) normalRect = GetRect();
}

void CMainFrame::RememberWindow() {
    const wxPoint origin = PrimaryWorkOrigin();
    core.settings.m_pWindowPlacement = PlacementFromRect({normalRect.x, normalRect.y, normalRect.width, normalRect.height},
                                                IsMaximized(), origin.x, origin.y);
    auto widths = [](wxListCtrl* list) {
        std::vector<int> result;
        for (int i = 0; i < list->GetColumnCount(); ++i) result.push_back(list->GetColumnWidth(i));
        return result;
    };
    core.settings.m_viewColumnWidths = widths(articleView);
    core.settings.m_groupsColumnWidths = widths(groupsView);
    core.settings.m_GroupsHeight = splitter->GetSashPosition();
}

// AppCore's steps (stop, wait, clear the log, save, close the databases) and the window's own.
CloseSequence::Steps CMainFrame::CloseSteps() {
    CloseSequence::Steps steps = CoreCloseSteps(core);
    steps.confirmClose = [this] {
        return wxMessageBox("There are still tasks,\nare you Sure?", "Morlavintex", wxOK | wxCANCEL | wxICON_QUESTION,
                            this) == wxOK;
    };
    steps.stopHandOvers = [this] { RunIfSet(stopHandOvers); };
    steps.answerPendingQuestions = [this] { port.AnswerPendingQuestions(); };
    // Posting and reading use connections of their own: they stop with the slots.
    steps.shutDownSockets = [this, slots = steps.shutDownSockets] {
        RunIfSet(slots);
        messageCommands->CancelNetwork();
    };
    steps.joinThreads = [this, slots = steps.joinThreads](CloseSequence::Clock::time_point deadline) {
        const bool messagesEnded = messageCommands->JoinNetwork(deadline);
        return (!slots || slots(deadline)) && messagesEnded;  // the slots are waited for either way
    };
    steps.setStatusText = [this](const std::string& text) {
        SetMessageText(text);
        Update();
    };
    steps.rememberWindow = [this] { RememberWindow(); };
    return steps;
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // The modal Post Message window goes first; the close comes again once it has gone (its
    // modal loop runs on a call below this one, so the frame must not go before it).
    if (messageCommands->EndPostWindow([this] { Close(); })) {
        if (event.CanVeto()) event.Veto();
        return;
    }
    const bool insideQuestion = closing.Asking();
    const CloseSequence::Outcome outcome = closing.Run(event.CanVeto());
    if (outcome == CloseSequence::Outcome::Cancelled) {
        event.Veto();
        core.ShutdownAfterClose(outcome);  // a shutdown that asked for this close does not happen
        return;
    }
    // Closed from within the question's box: the first OnClose is still waiting for that box
    // and ends the window once it returns; destroying it now would pull it from under that call.
    if (insideQuestion) return;
    transferCommands->StopTimers();
    if (onClosed) onClosed(outcome);
    // Everything is saved and closed now: a shutdown that asked for this close switches the
    // computer off.
    core.ShutdownAfterClose(outcome);
    desktopCommands->DestroyWhenNoDialogOpen();  // not under a dialog that is still on screen
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    if (CDesktopCommands::Handles(id)) {
        event.Enable(true);
        return;
    }
    if (CViewCommands::Handles(id)) {
        event.Enable(viewCommands && viewCommands->Enabled(id));
        return;
    }
    if (CFindCommands::Handles(id)) {
        event.Enable(findCommands && findCommands->Enabled(id));
        return;
    }
    if (CAutograbCommands::Handles(id)) {
        event.Enable(autograbCommands && autograbCommands->Enabled(id));
        return;
    }
    if (CTransferCommands::Handles(id)) {
        event.Enable(transferCommands && transferCommands->Enabled(id));
        if (id == Cmd::Pause) event.Check(transferCommands && transferCommands->Checked(id));
        return;
    }
    if (CMessageCommands::Handles(id)) return event.Enable(true);
    if (!IsFrameCommand(id) && id != Cmd::NextTab) {
        event.Skip();
        return;
    }
    event.Enable(kWorkingCommands.count(id) != 0);
    switch (id) {
    case Cmd::ViewList: event.Check(statusBar->Tabs().Current() == 0); break;
    case Cmd::ViewQueue: event.Check(statusBar->Tabs().Current() == 1); break;
    case Cmd::ViewLog: event.Check(statusBar->Tabs().Current() == 2); break;
    case Cmd::ViewToolbar:
    case Cmd::ViewStatusBar:
    case Cmd::ViewSpeed:
    case Cmd::ViewThreads: event.Check(BarSetting(core, id) != 0); break;
    default: break;
    }
}

void CMainFrame::OnExit(wxCommandEvent&) { Close(false); }

void CMainFrame::OnHelp(wxCommandEvent&) { OpenWithDesktop(FindResourceFile(GetResourceDirs(), "Morlavintex.html")); }

void CMainFrame::OnViewTab(wxCommandEvent& event) {
    SelectTab(event.GetId() == Cmd::ViewList ? 0 : event.GetId() == Cmd::ViewQueue ? 1 : 2);
}

void CMainFrame::SelectTab(int tab) { statusBar->Tabs().SelectItem(tab); }

void CMainFrame::ShowGroup(const std::string& name, bool allRowsSelected) {
    if (autograbCommands) autograbCommands->ShowGroup(name, allRowsSelected);
}

void CMainFrame::OnNextTab(wxCommandEvent&) { statusBar->Tabs().SelectItem(statusBar->Tabs().Next()); }

void CMainFrame::OnToggleBar(wxCommandEvent& event) {
    int& setting = BarSetting(core, event.GetId());
    setting = setting ? 0 : 1;
    ShowBarsFromSettings();
}

// The article list shows the current group, the queue or the log by tab.
void CMainFrame::OnTabChanged(int newTab) {
    if (viewCommands) viewCommands->OnTabChanged(newTab);
}

void CMainFrame::OnAppRefresh() {
    if (viewCommands) viewCommands->OnAppRefresh();
    if (transferCommands) transferCommands->UpdateTaskStatus();
}

void CMainFrame::SetMessageText(const std::string& text) { SetStatusText(ToWx(text), kMessagePane); }

// Every highlighted item shows its prompt, an empty one included, so that an item without a
// prompt does not leave the last item's prompt standing.
void CMainFrame::OnMenuHighlight(wxMenuEvent& event) {
    const int id = event.GetMenuId();
    if (id == wxID_NONE || id == wxID_SEPARATOR) return;
    const wxMenuItem* item = event.GetMenu() ? event.GetMenu()->FindItem(id) : GetMenuBar()->FindItem(id);
    DoGiveHelp(item ? item->GetHelp() : wxString(), true);
}

// A highlighted menu item or the tool-bar button under the pointer shows its command's prompt in
// the message pane; once the menu closes or the pointer leaves, the pane shows the idle text,
// unless something else has written to it meanwhile.
void CMainFrame::DoGiveHelp(const wxString& help, bool show) {
    if (show) {
        promptShown = help;
        SetStatusText(help, kMessagePane);
        return;
    }
    if (promptShown && statusBar->GetStatusText(kMessagePane) == *promptShown) SetStatusText(kIdleMessage, kMessagePane);
    promptShown.reset();
}

void CMainFrame::OnSlotsChanged() {
    ShowSlotTable();
    if (transferCommands) transferCommands->OnSlotsChanged();
}

void CMainFrame::ShowSlotTable() { slotBar->ShowSlots(ReadSlotRows(core.run)); }

void CMainFrame::ShowSlotRows(int rows) {
    slotBar->ShowRows(rows);
    ShowSlotTable();
    root->Layout();
}

void CMainFrame::OnThreadCheck(wxCommandEvent& event) {
    slotCommands.OnThreadCheck(event.GetId() - CSlotBar::kCheckId, event.IsChecked());
    ShowSlotTable();
}

void CMainFrame::OnKillThread(wxCommandEvent& event) { slotCommands.OnKillThread(event.GetId() - CSlotBar::kKillId); }

void CMainFrame::OnHandOver(const std::string& text) {
    if (IsShown()) {
        if (IsIconized()) Iconize(false);
        Raise();
        RaiseOwnWindows();
    }
    if (!text.empty())
        ImportNzbFile(text);
    else
        WriteUiReport();
}

// The frame's own windows (the message windows, a modal dialog) stay above it when it comes to
// the front, as a window manager keeps them; without one they would go under it.
void CMainFrame::RaiseOwnWindows() {
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (window != this && window->IsShown() && (window->GetParent() == this || (dialog && dialog->IsModal())))
            window->Raise();
    }
}

void CMainFrame::ImportNzbFile(const std::string& path) {
    Log("NZB file received: %s\n", path.c_str());
    receivedFiles.push_back(path);
    core.ImportNzbInBackground(path);
    WriteUiReport();
}

void CMainFrame::WriteUiReport() const {
    const char* reportPath = std::getenv("MORLAVINTEX_UI_REPORT");
    if (!reportPath || !*reportPath) return;
    std::string report = "title: " + FromWx(GetTitle()) + "\n";
    report += "shown: " + std::to_string(IsShown() ? 1 : 0) + "\n";
    report += "panes: " + std::to_string(statusBar->GetFieldsCount()) + "\n";
    for (int i = 0; i < statusBar->GetFieldsCount(); ++i)
        report += "pane " + std::to_string(i) + ": " + FromWx(statusBar->GetStatusText(i)) + "\n";
    report += "tabs width: " + std::to_string(statusBar->Tabs().DesiredWidth()) + "\n";
    const wxRect rect = GetRect();
    report += "window: " + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.width) +
              " " + std::to_string(rect.height) + "\n";
    report += "maximised: " + std::to_string(IsMaximized() ? 1 : 0) + "\n";
    report += "pause tool pressed: " + std::to_string(GetToolBar()->GetToolState(Cmd::Pause) ? 1 : 0) + "\n";
    report += "speed: " + std::to_string(speedBar->SpeedShown()) + "\n";
    report += "speed at: " + ScreenPointText(speedBar->SpeedTextPoint()) + "\n";
    report += "max speed: " + std::to_string(speedBar->MaxSpeedShown() ? 1 : 0) + "\n";
    report += "max speed at: " + ScreenPointText(speedBar->MaxSpeedCentre()) + "\n";
    if (const wxToolBar* toolbar = GetToolBar(); toolbar && toolbar->IsShown())
        report += "first tool at: " +
                  ScreenPointText(toolbar->ClientToScreen(wxPoint(toolbar->GetToolSize().x / 2, toolbar->GetClientSize().y / 2))) + "\n";
    report += "slot rows: " + std::to_string(slotBar->VisibleRows()) + "\n";
    report += "groups height: " + std::to_string(splitter->GetSashPosition()) + "\n";
    for (int row = 0; row < slotBar->VisibleRows(); ++row) {
        const SlotRow& shown = slotBar->Shown(row);
        report += "slot " + std::to_string(row) + ": " + shown.text + "\n";
        report += "slot " + std::to_string(row) + " on: " + std::to_string(shown.enabled ? 1 : 0) + "\n";
        report += "slot " + std::to_string(row) + " check at: " + ScreenPointText(slotBar->CheckBoxCentre(row)) + "\n";
        report += "slot " + std::to_string(row) + " kill at: " + ScreenPointText(slotBar->KillButtonCentre(row)) + "\n";
    }
    for (size_t i = 0; i < GetMenuBar()->GetMenuCount(); ++i)
        report += "menu: " + FromWx(GetMenuBar()->GetMenuLabelText(i)) + "\n";
    // A point on the first menu's title ("File"), near the menu bar's left end.
    report += "file menu at: " +
              ScreenPointText(GetMenuBar()->GetScreenPosition() + wxPoint(FromDIP(16), GetMenuBar()->GetSize().y / 2)) + "\n";
    for (const std::string& file : receivedFiles) report += "received: " + file + "\n";
    if (viewCommands) report += viewCommands->Report();
    if (desktopCommands) report += desktopCommands->Report();
    if (optionsCommands) report += optionsCommands->Report();
    if (findCommands) report += findCommands->Report();
    if (autograbCommands) report += autograbCommands->Report();
    if (transferCommands) report += transferCommands->Report();
    if (messageCommands) report += messageCommands->Report();

    const std::string temporary = std::string(reportPath) + ".part";
    if (FILE* out = std::fopen(temporary.c_str(), "w")) {
        std::fwrite(report.data(), 1, report.size(), out);
        std::fclose(out);
        std::rename(temporary.c_str(), reportPath);
    }
}
