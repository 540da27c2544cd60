/*
 * Runs the injected start-up steps in a fixed order, skipping any that are empty. ClaimInstance
 * settles whether this process goes on, and Start then prepares the data folder, settings,
 * databases, queue and TLS, and the window, before imports, registration and the start-up dialogs.
 */
#include "app/StartupSequence.h"

#include "app/OptionalStep.h"
#include "store/Log.h"

StartupSequence::StartupSequence(Steps given) : steps(std::move(given)) {}

StartupSequence::Claim StartupSequence::ClaimInstance(const std::string& nzbPath) {
    // With no lock step, the start counts as the first instance.
    switch (steps.takeInstanceLock ? steps.takeInstanceLock() : InstanceLock::Result::Acquired) {
    case InstanceLock::Result::Acquired:
        return Claim::FirstInstance;
    case InstanceLock::Result::HeldByOther:
        if (steps.handOver && steps.handOver(nzbPath)) return Claim::FirstInstance;
        return Claim::HandedOver;
    case InstanceLock::Result::Failed:
        break;
    }
    RunIfSet(steps.reportLockFailure);
    return Claim::Failed;
}

bool StartupSequence::Start(const std::string& nzbPath) {
    RunIfSet(steps.prepareDataFolder);
    RunIfSet(steps.loadSettings);
    RunIfSet(steps.openDatabases);
    RunIfSet(steps.resumeQueue);
    RunIfSet(steps.makeTlsContext);
    // A failed window ends start-up before any import, so no NZB is imported and no instance is
    // registered without a window.
    if (steps.createWindow && !steps.createWindow()) return false;
    RunIfSet(steps.resumeImports);
    if (!nzbPath.empty()) {
        Log("File on commandline: %s\n", nzbPath.c_str());
        RunIfSet(steps.importNzb, nzbPath);
    }
    Log("Commandline parsed.\n");
    RunIfSet(steps.registerInstance);
    if (steps.whenWindowShown)
        steps.whenWindowShown([dialogSteps = steps] { ShowStartDialogs(dialogSteps); });
    else
        ShowStartDialogs(steps);
    return true;
}

void StartupSequence::ShowStartDialogs(const Steps& steps) {
    RunIfSet(steps.offerCrashReport);
    // The wizard runs only when a server check is set and reports no active server; the tip runs
    // only when showTips is set and says yes.
    if (steps.hasActiveServer && !steps.hasActiveServer()) RunIfSet(steps.firstTimeWizard);
    if (steps.showTips && steps.showTips()) RunIfSet(steps.tipOfTheDay);
}
