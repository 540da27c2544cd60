/*
 * Carries out the Help and File commands and the tray's actions on the main window: the
 * constructor binds the tip, About and wizard commands and the iconize event onto the frame, and
 * builds the tray icon and the hidden About box. Modal dialogs are kept in openTip and openWizard
 * only while they are on screen, so Report can describe them mid-dialog. The settings these
 * dialogs change are written straight into the OptionsContext held here. Closing runs in two
 * steps: CloseForSignal forces the frame's close, and DestroyWhenNoDialogOpen leaves the
 * destruction to CModalDialogs until no modal dialog is open.
 */
#include "window/CDesktopCommands.h"

#include <wx/msgdlg.h>

#include <cstdlib>
#include <utility>

#include "app/BackgroundWork.h"
#include "app/BuildSettings.h"
#include "app/CrashReportOffer.h"
#include "app/DesktopOpener.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CTipDlg.h"
#include "options/CFirstTimeWizard.h"
#include "options/OptionsCommands.h"
#include "store/BuildNumber.h"
#include "store/DataDir.h"
#include "store/Log.h"
#include "store/OptionValues.h"
#include "widgets/CWxText.h"
#include "window/CSystemTray.h"
#include "window/MainMenu.h"

CDesktopCommands::CDesktopCommands(wxFrame& owner, OptionsContext optionsContext, UiPort& uiPort)
    : frame(owner), options(std::move(optionsContext)), port(uiPort), modals(owner) {
    frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnTipOfTheDay(); }, Cmd::TipOfTheDay);
    frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { about->ShowBox(); }, Cmd::About);
    frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFirstTimeWizard(); }, Cmd::FirstTimeWizard);
    frame.Bind(wxEVT_ICONIZE, &CDesktopCommands::OnIconize, this);
    // The tray's exit action is sent through the frame's own event handler at once (ProcessEvent,
    // not posted), so it takes the same path as the Exit menu item.
    tray = std::make_unique<CSystemTray>([this] { OnTrayShow(); }, [this] {
        // "E&xit" in the tray's menu is the Exit command.
        wxCommandEvent exit(wxEVT_MENU, Cmd::Exit);
        frame.GetEventHandler()->ProcessEvent(exit);
    });
    tray->Create();
    // Made once, as a child window of the frame; each About command shows this same box again.
    about = new CAboutDlg(&frame);
}

CDesktopCommands::~CDesktopCommands() { frame.Unbind(wxEVT_ICONIZE, &CDesktopCommands::OnIconize, this); }

bool CDesktopCommands::Handles(int command) {
    return command == Cmd::TipOfTheDay || command == Cmd::About || command == Cmd::FirstTimeWizard;
}

bool CDesktopCommands::StartDialogsWanted() {
    const char* skip = std::getenv("MORLAVINTEX_NO_START_DIALOGS");
    // A variable set to an empty string counts as unset, so the start-up dialogs still show.
    return !skip || !*skip;
}

void CDesktopCommands::OnTipOfTheDay() {
    CTipDlg dialog(&frame, options.settings.m_ShowTips != 0, options.settings.m_TipFilePos, GetResourceDirs());
    // Points at the dialog on the stack only while ShowModal runs, so Report never reads it after
    // it is gone.
    openTip = &dialog;
    const int result = dialog.ShowModal();
    openTip = nullptr;
    // Any result other than OK, such as Escape, leaves both settings as they were.
    if (result != wxID_OK) return;
    options.settings.m_ShowTips = dialog.ShowAtStartup() ? 1 : 0;
    options.settings.m_TipFilePos = dialog.Position();
}

void CDesktopCommands::OnFirstTimeWizard() {
    OptionsCommands commands(options);
    // While OpenRefusal gives a reason, no wizard is made; the reason is shown in a stop box
    // instead.
    if (const auto refusal = commands.OpenRefusal()) {
        wxMessageBox(ToWx(*refusal), "Morlavintex", wxOK | wxICON_STOP, &frame);
        return;
    }
    CFirstTimeWizard wizard(&frame, commands, options.settings.m_BaseDir, groupsChanged);
    openWizard = &wizard;
    const std::optional<WizardResult> result = wizard.Run();
    openWizard = nullptr;
    // An empty result is the wizard cancelled: nothing is taken over and nothing is saved.
    if (!result) return;
    commands.FinishWizard(*result, saveOptions);
}

void CDesktopCommands::OfferCrashReport() {
    // Held by shared_ptr because the background job below still uses it after this function has
    // returned.
    auto offer = std::make_shared<CrashReportOffer>(GetDataDir(), BuildSettings::Program().crashReportAddress,
                                                    BuildNumber(), RunProgram, OpenWithDesktop);
    if (!offer->HasReport()) return;
    Log("Crash report found in %s\n", GetDataDir().c_str());
    // True only while the question box is modal, so the report can tell it is on screen.
    crashQuestionShown = true;
    const int choice = wxMessageBox(ToWx(offer->Question()), "Morlavintex", wxYES_NO, &frame);
    crashQuestionShown = false;
    const Answer answer = choice == wxYES ? Answer::Yes : Answer::No;
    // Yes waits for the mail program to take the report: not on the UI thread.
    options.background.Post(nullptr, [offer, answer, &port = port] {
        const std::string text = offer->Respond(answer);
        if (!text.empty()) port.showMessage(MessageKind::Error, text);
    });
}

void CDesktopCommands::OnTrayShow() {
    if (!frame.IsShown()) {
        // Hidden from the minimised state: drop that state first, or GTK maps it minimised again.
        frame.Iconize(false);
        frame.Show();
    } else if (frame.IsIconized()) {
        frame.Iconize(false);
    }
    // Every case ends with the window in front of the others.
    frame.Raise();
}

// Minimised with the icon in a tray: the window leaves the task bar and only the icon remains.
// Without a tray it stays minimised in the task bar, or it could never be brought back.
void CDesktopCommands::OnIconize(wxIconizeEvent& event) {
    // Skip lets the toolkit's own handling of the iconize event go on as well.
    event.Skip();
    if (event.IsIconized() && tray->InTray()) frame.Hide();
}

void CDesktopCommands::TrayStateChanged(bool busy) { tray->ChangeState(busy); }

void CDesktopCommands::SetTrayTip(const std::string& text) { tray->ChangeTip(text); }

void CDesktopCommands::CloseForSignal() {
    Log("Termination signal: closing\n");
    modals.Ending();
    // Close(true) forces the close, so no close handler can veto it.
    frame.Close(true);
}

void CDesktopCommands::DestroyWhenNoDialogOpen() {
    modals.WhenNoneOpen([this] { frame.Destroy(); });
}

std::string CDesktopCommands::Report() const {
    std::string report = "iconized: " + std::to_string(frame.IsIconized() ? 1 : 0) + "\n";
    report += "tray in tray: " + std::to_string(tray->InTray() ? 1 : 0) + "\n";
    report += std::string("tray picture: ") +
              (tray->Model().CurrentPicture() == TrayModel::Picture::Busy ? "busy" : "idle") + "\n";
    report += "tray tip: " + tray->Model().CurrentTip() + "\n";
    report += "crash question: " + std::to_string(crashQuestionShown ? 1 : 0) + "\n";
    report += "show tips: " + std::to_string(options.settings.m_ShowTips) + "\n";
    report += "tip file pos: " + std::to_string(options.settings.m_TipFilePos) + "\n";
    // A dialog that is not on screen reports a single zero line in its place.
    report += openTip ? openTip->Report() : "tip shown: 0\n";
    report += openWizard ? openWizard->Report() : "wizard shown: 0\n";
    report += about->Report();
    return report;
}
