/*
 * Carries out Scan, Reset Group and Remove Group on the UI thread. Each command returns Nothing
 * for a null group and hands its slow part to context.background as a job keyed by the group.
 * Reset and Remove refuse while context.workIsRunning() reports work. Reset also asks the user
 * first and checks the slot threads again inside its job. Remove takes the group out of the
 * subscribed groups and the open-groups map at once, before it posts the close and the file
 * deletion.
 */
#include "window/GroupCommands.h"

#include <algorithm>
#include <utility>

#include "app/BackgroundWork.h"
#include "slots/SlotThreads.h"
#include "store/Group.h"
#include "store/Log.h"
#include "store/OpenGroups.h"
#include "uiport/UiPort.h"

GroupCommands::GroupCommands(GroupContext groupContext) : context(std::move(groupContext)) {}

std::shared_ptr<Group> GroupCommands::Opened(const std::shared_ptr<Group>& group) const {
    // Skipping Open while background work holds the group keeps the UI thread from waiting on it.
    // The group is returned either way, null included.
    if (group && !context.background.Busy(group.get())) group->Open();
    return group;
}

GroupCommands::Outcome GroupCommands::Scan(const std::shared_ptr<Group>& group) {
    if (!group) return Outcome::Nothing;
    // The job copies the scan function and the shared pointer, so it keeps the group alive and
    // needs nothing from this object once queued.
    context.background.Post(group, [scanGroup = context.scanGroup, group] { scanGroup(group); });
    return Outcome::Started;
}

GroupCommands::Outcome GroupCommands::Reset(const std::shared_ptr<Group>& group) {
    if (!group) return Outcome::Nothing;
    if (context.workIsRunning()) {
        context.ui.showMessage(MessageKind::Error, kResetRefused);
        return Outcome::Refused;
    }
    // get() waits here for the user's answer. Anything but Yes counts as no and leaves the
    // database untouched.
    if (context.ui.ask(kResetQuestion).get() != Answer::Yes) return Outcome::Nothing;
    // The UI port and slot threads are captured by reference and the group by value. Open runs
    // inside the job, so the worker, not the UI thread, waits for it before ResetDatabase.
    context.background.Post(group, [&ui = context.ui, &slotThreads = context.slotThreads, group] {
        // A scan or a download started since the question would use the database being reset.
        if (slotThreads.AnyBusy()) {
            ui.showMessage(MessageKind::Error, kResetRefused);
            return;
        }
        group->Open();
        group->ResetDatabase();
        Log("Group reset: %s\n", group->Name().c_str());
    });
    return Outcome::Started;
}

GroupCommands::Outcome GroupCommands::Remove(const std::shared_ptr<Group>& group) {
    if (!group) return Outcome::Nothing;
    if (context.workIsRunning()) {
        context.ui.showMessage(MessageKind::Error, kRemoveRefused);
        return Outcome::Refused;
    }
    // No worker runs now, and only this thread starts one: the subscribed groups may change.
    auto& groups = context.subscribedGroups;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    OpenGroups().RemoveIfSame(group->Name(), group);
    context.background.Post(group, [group] {
        // The path is read before Close, and an empty path skips deletion. A failed deletion is
        // only logged, and the group stays removed.
        const std::string path = group->Path();
        group->Close();
        if (!path.empty() && !DeleteDatabaseFiles(path)) Log("could not delete %s\n", path.c_str());
        Log("Group removed: %s\n", group->Name().c_str());
    });
    return Outcome::Started;
}
