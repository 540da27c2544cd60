#pragma once
// The main window's ties to the desktop: the Tip of the Day (Help menu and start-up), the About
// box (made hidden with the window), the tray icon with "Show" and minimising into the tray, the
// crash report's question at start-up, and closing when the session ends (a termination
// signal). The decisions live in the display-free models beside the dialogs (TipReader,
// AboutBanner, TrayModel, CrashReportOffer); this class keeps the wiring.
//
// UI thread only. The main window owns it and binds its commands onto itself.
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>

#include "options/OptionsContext.h"
#include "window/CModalDialogs.h"

class CAboutDlg;
class CFirstTimeWizard;
class CSystemTray;
class CTipDlg;
class UiPort;

class CDesktopCommands {
public:
    CDesktopCommands(wxFrame& frame, OptionsContext options, UiPort& port);
    ~CDesktopCommands();
    CDesktopCommands(const CDesktopCommands&) = delete;
    CDesktopCommands& operator=(const CDesktopCommands&) = delete;

    // Whether a command is one of these (they are always enabled).
    static bool Handles(int command);

    // False when MORLAVINTEX_NO_START_DIALOGS is set: the GUI tests of other windows start
    // without the dialogs that start-up may show (the wizard, the tip).
    static bool StartDialogsWanted();

    // Help > Tip of the day, and start-up when ShowTips is set. Close stores ShowTips and
    // TipFilePos; Escape stores nothing.
    void OnTipOfTheDay();
    // File > First Time Wizard, and start-up without an active server: refused while work runs;
    // Finish takes over the server found and the base download directory, and saves the
    // settings.
    void OnFirstTimeWizard();
    // At start-up: a crash report left by the last run is offered (Yes mails or opens it, No
    // deletes it).
    void OfferCrashReport();
    // The tray's "Show" or a click on its icon: the window comes back where it was, in front.
    void OnTrayShow();

    // The statistics tick: the tray's busy or idle picture, and its tip (the task summary).
    void TrayStateChanged(bool busy);
    void SetTrayTip(const std::string& text);

    // The desktop session ends (SIGTERM, SIGHUP, SIGINT): dialogs that can be ended are
    // cancelled, later ones are not shown, and the window closes as with Exit, without asking.
    void CloseForSignal();
    // The close has run: destroys the window now, or once the last modal dialog has gone.
    void DestroyWhenNoDialogOpen();

    // "key: value" lines for the program's UI report (GUI tests).
    std::string Report() const;

    // The wizard changed the subscribed groups: the groups list shows them anew.
    std::function<void()> groupsChanged;
    // Saves the settings with the window's own values, as the Options' OK does (1 when saved).
    std::function<int()> saveOptions;

private:
    void OnIconize(wxIconizeEvent& event);

    wxFrame& frame;
    OptionsContext options;  // the settings the tips and the wizard use, and background work
    UiPort& port;
    CModalDialogs modals;
    std::unique_ptr<CSystemTray> tray;
    CAboutDlg* about = nullptr;  // a child of the frame, destroyed with it
    CTipDlg* openTip = nullptr;  // while the Tip of the Day is on screen
    CFirstTimeWizard* openWizard = nullptr;  // while the wizard is on screen
    bool crashQuestionShown = false;
};
