#pragma once
// The order in which the program starts, with every step injected so that the order and the
// decisions can be checked without a display. The application object fills the steps with the
// real work; an empty step is skipped (the steps that later work fills are named in
// CMorlavintexApp.cpp).
//
// Claim runs before the window toolkit starts; Start runs in the application's OnInit. Both on
// the UI thread.
#include <functional>
#include <string>

#include "instance/InstanceLock.h"

class StartupSequence {
public:
    struct Steps {
        // --- Claim ---
        std::function<InstanceLock::Result()> takeInstanceLock;
        // To the running instance. True when that instance ended meanwhile and this start has
        // taken the instance lock in its place: it then starts as the first instance.
        std::function<bool(const std::string& nzbPath)> handOver;
        std::function<void()> reportLockFailure;
        // --- Start ---
        std::function<void()> prepareDataFolder;  // create it, move an old settings file in
        std::function<void()> loadSettings;
        std::function<void()> openDatabases;      // the "queue" and the "log"
        std::function<void()> resumeQueue;        // the rows a run cut short left in hand
        std::function<void()> makeTlsContext;
        std::function<bool()> createWindow;       // false: start-up fails
        std::function<void()> resumeImports;      // the NZB files the last run took, not imported
        std::function<void(const std::string& nzbPath)> importNzb;
        std::function<void()> registerInstance;   // later starts hand over from here on
        // Runs `dialogs` (the crash report's question, the wizard, the tip) once the window is
        // on screen. A modal dialog opened before the window manager has mapped the window goes
        // beneath it, and the window then ignores every click. Unset: at once.
        std::function<void(std::function<void()> dialogs)> whenWindowShown;
        std::function<void()> offerCrashReport;   // the last run's crash report, if it left one
        std::function<bool()> hasActiveServer;
        std::function<void()> firstTimeWizard;
        std::function<bool()> showTips;
        std::function<void()> tipOfTheDay;
    };

    enum class Claim {
        FirstInstance,  // this process holds the instance lock: go on with Start
        HandedOver,     // another instance runs and got the path: end
        Failed,         // the lock could not be taken: end
    };

    explicit StartupSequence(Steps steps);

    // Takes the instance lock before anything else touches the data folder. When another
    // instance holds it, hands it the command-line path (made absolute; empty for none); when
    // that instance ends before it takes the path, this start takes its place.
    Claim ClaimInstance(const std::string& nzbPath);

    // The rest of start-up, in order. False when the window could not be made. The start-up
    // dialogs may come later, through whenWindowShown; they keep their own copy of the steps.
    bool Start(const std::string& nzbPath);

private:
    static void ShowStartDialogs(const Steps& steps);

    Steps steps;
};
