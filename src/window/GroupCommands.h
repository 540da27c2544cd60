#pragma once
// The commands on a subscribed group as a whole: Scan, Reset Group and Remove Group. Their long
// part (the scan's preparation with the retention purge, emptying or deleting a database) runs
// as background work; what they decide and tell the user is here, without a display.
//
// Groups live at stable addresses: a removed group is closed and unregistered, never freed
// while the article list, a queued job or a thread still holds it.
//
// UI thread.
#include <memory>

#include "window/GroupContext.h"

class Group;

class GroupCommands {
public:
    enum class Outcome {
        Nothing,  // no group, or the user said no
        Refused,  // work is running: the user was told to stop it first
        Started,  // done, or given to background work
    };

    static constexpr const char* kRemoveRefused = "Please stop all tasks before removing a group";
    static constexpr const char* kResetRefused = "Please stop all tasks before resetting a group";
    static constexpr const char* kResetQuestion = "Are you Sure?";

    explicit GroupCommands(GroupContext context);

    // The group, opened, as the commands and the article list use it (a group whose opening
    // failed included: it is then closed). A group that background work holds is not opened
    // here: that work opens it, and opening would wait for it.
    std::shared_ptr<Group> Opened(const std::shared_ptr<Group>& group) const;

    // Scans the group as background work (GroupContext::scanGroup).
    Outcome Scan(const std::shared_ptr<Group>& group);
    // Refused while work runs (GroupContext::workIsRunning); else asks "Are you Sure?" and, on Yes,
    // empties the group's database as background work, which refuses too when a slot thread
    // runs by then.
    Outcome Reset(const std::shared_ptr<Group>& group);
    // Refused while work runs; else the group leaves the subscribed groups (the settings drop it
    // at their next save) and the map of open groups at once, and background work closes it and
    // deletes its database files.
    Outcome Remove(const std::shared_ptr<Group>& group);

private:
    GroupContext context;
};
