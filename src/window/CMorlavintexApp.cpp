#include "window/CMorlavintexApp.h"

#include <wx/image.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/CrashHandler.h"
#include "app/OldSettingsMove.h"
#include "app/StartupSequence.h"
#include "instance/InstanceHandOver.h"
#include "net/NetworkInit.h"
#include "store/BuildNumber.h"
#include "store/DataDir.h"
#include "store/Log.h"
#include "store/MessageSink.h"
#include "store/OptionsFile.h"
#include "widgets/CWxText.h"
#include "window/ApplicationEntry.h"
#include "window/CDesktopCommands.h"
#include "window/CMainFrame.h"

// Claims the single instance before the window toolkit starts: a later start needs no display
// to hand its file over, and never touches the data folder.
int RunApplication(int argc, char** argv) {
    const std::string nzbPath = CommandLineNzbPath(argc, argv);
    auto lock = std::make_unique<InstanceLock>(InstanceLock::DefaultFolder());
    InstanceLock::Result lockResult = InstanceLock::Result::Acquired;
    HandOverResult handedOver = HandOverResult::Failed;

    StartupSequence::Steps claimSteps;
    claimSteps.takeInstanceLock = [&] { return lockResult = lock->Acquire(); };
    claimSteps.handOver = [&](const std::string& path) {
        // A running instance that is closing no longer listens; once it has ended, its lock is
        // free and this start opens the file itself.
        handedOver = HandOver(lock->SocketPath(), path, kHandOverTimeout, HandOverClock::Real(),
                              [&] { return (lockResult = lock->Acquire()) == InstanceLock::Result::Acquired; });
        return handedOver == HandOverResult::TookOver;
    };
    StartupSequence claim(std::move(claimSteps));
    if (claim.ClaimInstance(nzbPath) == StartupSequence::Claim::HandedOver) {
        if (handedOver == HandOverResult::Delivered) return 0;
        std::fprintf(stderr, "Morlavintex is already running, but did not take the hand-over.\n");
        return 1;
    }
    // From here on a fault leaves a report for the next start; before any thread of ours starts.
    CrashHandler::Install(GetDataDir(), BuildNumber());
    // A lock that failed is reported by OnInit, where a message box can say so.
    wxApp::SetInstance(new CMorlavintexApp(std::move(lock), lockResult, nzbPath));
    return wxEntry(argc, argv);
}

CMorlavintexApp::CMorlavintexApp(std::unique_ptr<InstanceLock> instanceLock, InstanceLock::Result result,
                                 std::string path)
    : lock(std::move(instanceLock)), lockResult(result), nzbPath(std::move(path)) {}

bool CMorlavintexApp::OnInit() {
    SetAppName("Morlavintex");
    if (lockResult != InstanceLock::Result::Acquired) {
        wxMessageBox("Morlavintex cannot make sure that it runs only once:\n" + ToWx(lock->error()), "Morlavintex",
                     wxOK | wxICON_ERROR);
        return false;
    }
    wxInitAllImageHandlers();
    // Boxes that the display-free code raises (SQL errors, an unreadable settings file) go to the
    // window from here on, from any thread, each shown once.
    SetMessageSink([this](MessageKind kind, const std::string& text) { port.showMessage(kind, text); });
    const std::string settingsFile = SettingsFilePath();
    LoadUseLog(settingsFile);
    Log("------------------------------------------------------------------------\n");
    Log("Welcome to Morlavintex, initializing....\n");
    Log("Save initializations to: %s\n", settingsFile.c_str());
    Log("Ini file set: %s\n", settingsFile.c_str());
    core = std::make_unique<AppCore>(port);

    StartupSequence::Steps steps;
    steps.prepareDataFolder = [this] { PrepareDataFolder(); };
    steps.loadSettings = [this] { core->LoadOptions(); };
    steps.openDatabases = [this] { core->OpenQueueAndLog(); };
    steps.resumeQueue = [this] { core->ResumeQueue(); };
    // The process's one TLS context. When it cannot be made the program runs on, and every TLS
    // connection fails with the context's error as its status text.
    steps.makeTlsContext = [] { InitNetwork(); };
    steps.createWindow = [this] { return CreateMainWindow(); };
    steps.resumeImports = [this] { core->ResumeImports(); };
    steps.importNzb = [this](const std::string& path) { frame->ImportNzbFile(path); };
    steps.registerInstance = [this] { RegisterInstance(); };
    // The report for the GUI tests is written once the start-up dialogs have closed.
    steps.whenWindowShown = [this](std::function<void()> dialogs) {
        frame->WhenOnScreen([this, dialogs = std::move(dialogs)] {
            dialogs();
            if (frame) frame->WriteUiReport();
        });
    };
    steps.offerCrashReport = [this] {
        if (frame) frame->Desktop().OfferCrashReport();
    };
    steps.hasActiveServer = [this] { return !core->settings.Servers()->empty(); };
    steps.firstTimeWizard = [this] {
        if (frame && CDesktopCommands::StartDialogsWanted()) frame->Desktop().OnFirstTimeWizard();
    };
    steps.showTips = [this] { return core->settings.m_ShowTips != 0; };
    steps.tipOfTheDay = [this] {
        if (frame && CDesktopCommands::StartDialogsWanted()) frame->Desktop().OnTipOfTheDay();
    };
    StartupSequence startup(std::move(steps));
    return startup.Start(nzbPath);
}

void CMorlavintexApp::PrepareDataFolder() {
    const std::string dataDir = GetDataDir();
    if (!EnsureDataDir()) ShowMessage(MessageKind::Error, "Cannot create the data folder " + dataDir);
    const std::string programDir = GetProgramDir();
    if (MoveOldSettingsFile(programDir, dataDir) == OldSettingsMove::Moved)
        wxMessageBox(ToWx(OldSettingsMessage(programDir, dataDir)), "Morlavintex", wxOK | wxICON_INFORMATION);
    Log("Created datadir: %s\n", dataDir.c_str());
}

bool CMorlavintexApp::CreateMainWindow() {
    // The close first stops the hand-over and imports what later starts handed over meanwhile,
    // while the queue is still open: those starts were told that their files arrived.
    auto stopHandOvers = [this] { TakeHandOvers(handOvers.StopAndTakeRest()); };
    frame = new CMainFrame(*core, port, stopHandOvers, [this](CloseSequence::Outcome outcome) {
        closeOutcome = outcome;
        handOvers.StopAndTakeRest();
        frame = nullptr;
    });
    SetTopWindow(frame);
    frame->ApplyPlacement();
    frame->ShowFromPlacement();
    Log("Main window updated\n");
    frame->SetTitle("Morlavintex");
    Log("Main window caption set\n");
    // The desktop session ends: the close runs on the UI thread, as Exit's does, without a question.
    terminationSignals = std::make_unique<TerminationSignals>([this](int) {
        CallAfter([this] {
            if (frame) frame->Desktop().CloseForSignal();
        });
    });
    return true;
}

void CMorlavintexApp::RegisterInstance() {
    const bool listening =
        handOvers.Start(lock->SocketPath(), [this] { CallAfter([this] { TakeHandOvers(handOvers.TakeWaiting()); }); });
    if (!listening) Log("Cannot listen for later starts at %s\n", lock->SocketPath().c_str());
}

void CMorlavintexApp::TakeHandOvers(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        if (frame) frame->OnHandOver(text);
}

int CMorlavintexApp::OnExit() {
    terminationSignals.reset();
    handOvers.StopAndTakeRest();
    // A box raised by the close itself (settings that could not be saved) is still queued: the
    // user sees it before the program ends.
    ProcessPendingEvents();
    SetMessageSink({});
    if (closeOutcome == CloseSequence::Outcome::ClosedWithThreadsRunning) {
        // A worker outlived the close: its state must not be torn down under it. The settings
        // are saved and committed work is on disk, so the process ends here.
        CloseLog();
        std::fflush(nullptr);
        _exit(0);
    }
    core.reset();
    CloseLog();
    return wxApp::OnExit();
}
