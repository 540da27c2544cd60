/*
 * Merges in three passes: subscribed groups found in `active` are kept and updated in place, rows
 * of `active` not yet present are appended as new Group objects, and the rest are closed and
 * dropped from OpenGroups before the new list replaces `subscribed`.
 */
#include "store/SubscribedGroups.h"

#include <set>
#include <string>
#include <unordered_map>

#include "store/OpenGroups.h"

std::vector<std::shared_ptr<Group>> MergeSubscribedGroups(std::vector<std::shared_ptr<Group>>& subscribed,
                                                          const std::vector<Group>& active) {
    std::unordered_map<std::string, const Group*> wanted;
    // emplace keeps the first row when two rows of `active` share a name.
    for (const Group& row : active) wanted.emplace(row.Name(), &row);

    std::vector<std::shared_ptr<Group>> kept, removed;
    std::set<std::string> present;
    for (auto& group : subscribed) {
        if (!group) continue;
        const std::string name = group->Name();
        const auto row = wanted.find(name);
        // `present` catches a second subscribed group with the same name and later skips rows
        // already kept; e.g. subscribed [a, a] with active [a, b] keeps [a, new b] and removes the
        // second a.
        if (row == wanted.end() || !present.insert(name).second) {
            removed.push_back(group);
            continue;
        }
        if (group->DownloadDir() != row->second->DownloadDir()) group->SetDownloadDir(row->second->DownloadDir());
        if (group->state != 1) group->state = 1;
        kept.push_back(group);
    }
    for (const Group& row : active) {
        if (!present.insert(row.Name()).second) continue;
        auto added = std::make_shared<Group>();
        added->SetName(row.Name());
        added->SetDownloadDir(row.DownloadDir());
        added->lastscanned = row.lastscanned.load();
        added->state = 1;
        kept.push_back(std::move(added));
    }
    for (const auto& group : removed) {
        group->Close();
        // The object is passed along, so a name mapped to a different group stays, e.g. the kept a
        // when a duplicate a is removed.
        OpenGroups().RemoveIfSame(group->Name(), group);
    }
    subscribed = std::move(kept);
    return removed;
}
