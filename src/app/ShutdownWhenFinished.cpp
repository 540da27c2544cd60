/*
 * Carries a finished grab through to a power-off in two steps on two threads. OnGrabFinished
 * checks the box and other work, sets the requested flag and asks the UI to close. AfterClose then
 * clears the flag, and it powers off only when the close ended as Closed with the settings saved.
 * Every other path ends in a message to the user.
 */
#include "app/ShutdownWhenFinished.h"

#include "store/Log.h"

namespace {
// A command's output without the line ends and spaces it ends with.
std::string WithoutTrailingSpaceAndLineEnds(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}
}  // namespace

const std::vector<std::string>& ShutdownWhenFinished::PowerOffCommand() {
    static const std::vector<std::string> command = {"systemctl", "poweroff"};
    return command;
}

ShutdownWhenFinished::ShutdownWhenFinished(UiPort& port, const std::atomic<int>& box, std::function<bool()> busy,
                                           CommandRunner run)
    : ui(port), wanted(box), otherWork(std::move(busy)), runner(std::move(run)) {}

void ShutdownWhenFinished::OnGrabFinished() {
    if (!wanted.load()) return;
    if (otherWork && otherWork()) {
        Log("All downloads done, but other work runs: no shutdown\n");
        return;
    }
    Log("All downloads done: closing to switch the computer off\n");
    requested.store(true);
    ui.requestClose();
}

void ShutdownWhenFinished::AfterClose(CloseSequence::Outcome outcome, bool settingsSaved) {
    // exchange clears the flag as it reads it, so a close that no grab asked for does nothing, and
    // one request leads to at most one power-off attempt.
    if (!requested.exchange(false)) return;
    if (outcome == CloseSequence::Outcome::Cancelled) {
        Log("Shutdown: the close was refused\n");
        ui.showMessage(MessageKind::Warning, kNotClosed);
        return;
    }
    if (outcome != CloseSequence::Outcome::Closed || !settingsSaved) {
        Log("Shutdown: the close did not finish\n");
        ui.showMessage(MessageKind::Error, kCloseIncomplete);
        return;
    }
    Log("Shutdown: switching the computer off\n");
    const CommandResult result = runner(PowerOffCommand());
    if (result.status == 0) return;
    const std::string said = WithoutTrailingSpaceAndLineEnds(result.output);
    Log("Shutdown refused (%d): %s\n", result.status, said.c_str());
    std::string text = std::string(kRefused) + "\n";
    // A negative status means the command never ran. A positive one with no output is reported by
    // its number, so status 1 gives "systemctl poweroff ended with status 1."
    if (result.status < 0)
        text += "systemctl could not be run.";
    else
        text += said.empty() ? "systemctl poweroff ended with status " + std::to_string(result.status) + "." : said;
    ui.showMessage(MessageKind::Error, text);
}
