#pragma once
// The application object: owns the instance lock, the hand-over listener, the UiPort and
// AppCore, builds the main window in the start-up order (StartupSequence) and ends the process
// after the close (CloseSequence). One object, made by RunApplication before the toolkit starts.
//
// UI thread only, except the hand-over receiver's nudge, which only queues work for the UI thread.
#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppCore.h"
#include "app/CloseSequence.h"
#include "app/TerminationSignals.h"
#include "instance/HandOverReceiver.h"
#include "instance/InstanceLock.h"
#include "window/CWxUiPort.h"

class CMainFrame;

class CMorlavintexApp : public wxApp {
public:
    // `lock` was taken by RunApplication (or failed, and OnInit says so); `nzbPath` is the
    // command line's file, made absolute, or empty.
    CMorlavintexApp(std::unique_ptr<InstanceLock> lock, InstanceLock::Result lockResult, std::string nzbPath);

    bool OnInit() override;
    int OnExit() override;

private:
    bool CreateMainWindow();
    void RegisterInstance();
    // Imports (or comes to the front for) the texts that later starts handed over.
    void TakeHandOvers(const std::vector<std::string>& texts);
    void PrepareDataFolder();

    std::unique_ptr<InstanceLock> lock;
    InstanceLock::Result lockResult;
    std::string nzbPath;
    CWxUiPort port{*this};
    std::unique_ptr<AppCore> core;
    HandOverReceiver handOvers;
    CMainFrame* frame = nullptr;  // owned by the toolkit
    // SIGTERM, SIGHUP and SIGINT close the window as Exit does; from the window's making to OnExit.
    std::unique_ptr<TerminationSignals> terminationSignals;
    CloseSequence::Outcome closeOutcome = CloseSequence::Outcome::Closed;
};
