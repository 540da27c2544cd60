#pragma once
// "Shutdown when finished": once every slot thread that a grab started has ended, and the speed
// bar's box is ticked, the program closes itself as the user would close it, and only after that
// close has finished (the log cleared when asked, the settings saved, every thread ended and the
// databases closed) is the computer switched off, with `systemctl poweroff`: an argument vector,
// no shell, no stored password; logind and polkit decide whether this user may. A close that
// was refused or did not finish, or a refusal of the power-off, leaves the computer on, and the
// user is told.
//
// The watcher thread calls OnGrabFinished; the UI thread runs the close and then AfterClose.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/CloseSequence.h"
#include "app/CommandRunner.h"
#include "uiport/UiPort.h"

class ShutdownWhenFinished {
public:
    static const std::vector<std::string>& PowerOffCommand();
    static constexpr const char* kNotClosed = "The computer stays on: the program was not closed.";
    static constexpr const char* kCloseIncomplete =
        "The computer stays on: the program could not finish closing (a task did not end, or the "
        "settings could not be saved).";
    static constexpr const char* kRefused = "The computer could not be switched off:";

    // `wanted` is the speed bar's "Shutdown when finished" box; `otherWork` is true while work
    // runs that no slot thread counts (background jobs, Autograb): then the computer stays on.
    ShutdownWhenFinished(UiPort& ui, const std::atomic<int>& wanted, std::function<bool()> otherWork,
                         CommandRunner runner = RunCommand);

    // The watcher thread, after the slots that a grab started have all ended: asks the UI thread
    // to close the window, when the box is ticked and no other work runs.
    void OnGrabFinished();
    // Replaces the command runner (tests: a stand-in that records the command). Before any grab.
    void SetRunner(CommandRunner run) { runner = std::move(run); }
    // Whether a close for the shutdown was asked for and has not ended yet. Any thread.
    bool Requested() const { return requested.load(); }
    // The UI thread, when the close has ended (every outcome, a refused one included).
    // `settingsSaved`: the close wrote the settings file. After a shutdown's close that finished
    // completely the computer is switched off; otherwise the user is told why it stays on.
    // Nothing when no shutdown was asked for.
    void AfterClose(CloseSequence::Outcome outcome, bool settingsSaved);

private:
    UiPort& ui;
    const std::atomic<int>& wanted;
    std::function<bool()> otherWork;
    CommandRunner runner;
    std::atomic<bool> requested{false};
};
