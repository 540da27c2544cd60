#pragma once
// The program's main window: menus and keys, the tool bar, the speed bar, the slot bar, the
// splitter with the groups list above the article list, and the status bar with the folder tabs
// and the filter edit. It holds widgets and wiring only; the state it shows lives in AppCore,
// the decisions in the display-free classes beside it (MainMenu, ScreenPlacement,
// CloseSequence and CoreCloseSteps, SlotBarCommands, SlotRowsShown, FolderTabLayout).
//
// UI thread only. Workers reach it through CWxUiPort.
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/splitter.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CloseSequence.h"
#include "window/SlotBarCommands.h"

class AppCore;
class CAutograbCommands;
class CDesktopCommands;
class CFindCommands;
class CGroupsView;
class CMainStatusBar;
class CMessageCommands;
class CMorlavintexView;
class COptionsCommands;
class CTransferCommands;
class CViewCommands;
class ListCommands;
class CSlotBar;
class CSpeedBar;
class CWxUiPort;

class CMainFrame : public wxFrame {
public:
    using Closed = std::function<void(CloseSequence::Outcome outcome)>;

    // Builds the window, hidden. `stopHandOvers` runs as the close begins (once confirmed): it
    // stops taking files from later starts and imports the ones taken already. `onClosed` hears
    // how the close ended, just before the window is destroyed.
    CMainFrame(AppCore& core, CWxUiPort& port, std::function<void()> stopHandOvers, Closed onClosed);
    ~CMainFrame() override;

    // Places the window from the saved placement (kept on a display), or centres it.
    void ApplyPlacement();
    // Shows the window, maximised when it was saved so.
    void ShowFromPlacement();
    // Runs `action` at once when the window is on screen, else on the UI thread's turn after it
    // got there. Under a window manager GTK maps the window only after Show() has returned, once
    // the manager has told it the size of its frame; a modal dialog or message box opened before
    // that goes beneath the window. Dropped when the window is destroyed first.
    void WhenOnScreen(std::function<void()> action);

    // A later start of the program handed over `text`: come to the front (unless hidden) and
    // import the file it names, if any.
    void OnHandOver(const std::string& text);
    // Imports an NZB file (command line, drop, later start, Open NZB File) as background work;
    // a close before its import has run leaves it for the next start.
    void ImportNzbFile(const std::string& path);
    // The article list should re-read its rows.
    void OnAppRefresh();
    // The status bar's message pane.
    void SetMessageText(const std::string& text);
    // Shows a folder tab: 0 List, 1 Queue, 2 Log.
    void SelectTab(int tab);
    // Shows a subscribed group on the List tab, with every row selected when asked (Autograb).
    void ShowGroup(const std::string& name, bool allRowsSelected);
    // The two lists and their commands (current group, current tab, selection, refresh).
    CViewCommands& Views() { return *viewCommands; }
    CMorlavintexView& ArticleView() { return *articleView; }
    CGroupsView& GroupsView() { return *groupsView; }
    // Tip of the Day, About, the tray icon, the crash question, the close at a session's end.
    CDesktopCommands& Desktop() { return *desktopCommands; }
    // A slot's status text changed: the slot bar shows the slot table anew, and the statistics
    // tick runs while slots are busy.
    void OnSlotsChanged();
    // The transfer commands: Pause, Stop, Grab At, the queue commands and the statistics tick.
    CTransferCommands& Transfers() { return *transferCommands; }

    // Test hook: when MORLAVINTEX_UI_REPORT names a file, writes what the window shows into it
    // (title, placement, panes, slot rows, menus, received files) for the GUI smoke test. Written
    // once the window is up and again after every hand-over from a later start.
    void WriteUiReport() const;

    // The window's placement, column widths and pane height into the settings (before a save).
    void RememberWindow();
    // The slot bar shows `rows` rows, their boxes from the slot table.
    void ShowSlotRows(int rows);

private:
    void DoGiveHelp(const wxString& help, bool show) override;
    void RaiseOwnWindows();
    void BuildMenus();
    void BuildToolbar();
    void BuildClientArea();
    void BuildKeys();
    void ShowBarsFromSettings();
    CloseSequence::Steps CloseSteps();
    void TrackNormalRect();

    void OnShown(wxShowEvent& event);
    void OnSplitterSized(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnViewTab(wxCommandEvent& event);
    void OnNextTab(wxCommandEvent& event);
    void OnToggleBar(wxCommandEvent& event);
    void OnTabChanged(int newTab);
    void OnThreadCheck(wxCommandEvent& event);
    void OnKillThread(wxCommandEvent& event);
    void ShowSlotTable();

    AppCore& core;
    CWxUiPort& port;
    std::function<void()> stopHandOvers;
    Closed onClosed;
    CloseSequence closing;
    SlotBarCommands slotCommands;

    wxPanel* root = nullptr;
    CSpeedBar* speedBar = nullptr;
    CSlotBar* slotBar = nullptr;
    wxSplitterWindow* splitter = nullptr;
    std::unique_ptr<ListCommands> listCommands;
    CGroupsView* groupsView = nullptr;
    CMorlavintexView* articleView = nullptr;
    CMainStatusBar* statusBar = nullptr;
    std::unique_ptr<CViewCommands> viewCommands;  // the lists' commands and wiring
    std::unique_ptr<CDesktopCommands> desktopCommands;  // tips, tray, About, wizard, crash question
    std::unique_ptr<COptionsCommands> optionsCommands;  // Options... and Edit Groups
    std::unique_ptr<CFindCommands> findCommands;        // Find/Filter
    std::unique_ptr<CAutograbCommands> autograbCommands;  // Autograb All
    std::unique_ptr<CTransferCommands> transferCommands;  // Pause, Stop, queue edits, Grab At, the statistics tick
    std::unique_ptr<CMessageCommands> messageCommands;  // Post and Read Message, Properties

    wxRect normalRect;  // the window's last rectangle while neither maximised nor minimised
    bool maximiseOnShow = false;
    std::optional<wxPoint> savedPosition;  // where the saved placement puts the window
    bool onScreen = false;  // mapped at least once
    bool groupsHeightPending = true;  // the groups list has not yet had its saved height on screen
    std::vector<std::function<void()>> waitingForScreen;
    std::optional<wxString> promptShown;  // the command prompt the message pane shows, if any
    std::vector<std::string> receivedFiles;
};
