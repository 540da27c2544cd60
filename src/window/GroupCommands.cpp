#include "window/GroupCommands.h"

#include <algorithm>

#include "app/AppCore.h"
#include "store/Log.h"
#include "store/OpenGroups.h"

GroupCommands::GroupCommands(AppCore& appCore) : core(appCore) {}

std::shared_ptr<Group> GroupCommands::Opened(const std::shared_ptr<Group>& group) const {
    if (group && !core.m_background.Busy(group.get())) group->Open();
    return group;
}

GroupCommands::Outcome GroupCommands::Scan(const std::shared_ptr<Group>& group) {
    if (!group) return Outcome::Nothing;
    core.m_background.Post(group, [&core = core, group] { core.ScanGroup(group); });
    return Outcome::Started;
}

GroupCommands::Outcome GroupCommands::Reset(const std::shared_ptr<Group>& group) {
    if (!group) return Outcome::Nothing;
    if (core.WorkIsRunning()) {
        core.ui.showMessage(MessageKind::Error, kResetRefused);
        return Outcome::Refused;
    }
    if (core.ui.ask(kResetQuestion).get() != Answer::Yes) return Outcome::Nothing;
    core.m_background.Post(group, [&core = core, group] {
        // A scan or a download started since the question would use the database being reset.
        if (core.run.m_slotThreads.AnyBusy()) {
            core.ui.showMessage(MessageKind::Error, kResetRefused);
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
    if (core.WorkIsRunning()) {
        core.ui.showMessage(MessageKind::Error, kRemoveRefused);
        return Outcome::Refused;
    }
    // No worker runs now, and only this thread starts one: the subscribed groups may change.
    auto& groups = core.settings.m_subscribedGroups;
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
    OpenGroups().RemoveIfSame(group->Name(), group);
    core.m_background.Post(group, [group] {
        const std::string path = group->Path();
        group->Close();
        if (!path.empty() && !DeleteDatabaseFiles(path)) Log("could not delete %s\n", path.c_str());
        Log("Group removed: %s\n", group->Name().c_str());
    });
    return Outcome::Started;
}
