#pragma once
// Options and Edit Groups without a display: whether the sheet may open, the groups page's model
// over the program's group list, and the OK, which brings the settings, the servers, the slots
// and the subscribed groups in line while work may be running (Edit Groups opens the sheet
// during scans and downloads).
//
// UI thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options/FirstTimeWizard.h"
#include "options/GroupsPageModel.h"
#include "options/OptionsContext.h"
#include "options/OptionsSheet.h"

class Group;

class OptionsCommands {
public:
    // Asks the user a yes/no question (the base directory's); true for Yes.
    using Ask = std::function<bool(const std::string& question)>;

    explicit OptionsCommands(OptionsContext context);

    // Options may not open while work runs (a slot thread or background work): the message to
    // show with the stop icon, or none. Edit Groups opens in any case.
    std::optional<std::string> OpenRefusal() const;
    bool WorkRunning() const;

    // A groups page's model over the program's group list, base directory and settings. The
    // caller keeps it alive for as long as its window; a retrieval it cancels finishes among
    // the hub's finishing threads.
    std::unique_ptr<GroupsPageModel> MakeGroupsPage(GroupsPageModel::Use use) const;
    // Shows a groups page: opens the group list and ticks the subscribed groups.
    bool InitGroupsPage(GroupsPageModel& page) const;

    // The sheet's checks at OK, with work running or not as it stands now.
    std::optional<PageRefusal> CheckClose(const OptionsSheet& sheet) const;

    // The OK after the checks passed. `groups` is the groups page's model when that page was
    // shown (null otherwise: the subscribed groups stay as they are). When work started since
    // the checks, only the servers and the groups change and the user is told why. The
    // subscribed groups are merged (CommitGroups), asking `ask` first when the base directory
    // changed; then OptionsSheet::Apply with `save` (the window fills in its own values, then
    // AppCore::SaveOptions).
    OptionsApplied Apply(OptionsSheet sheet, GroupsPageModel* groups, const Ask& ask, const std::function<int()>& save);

    // The wizard's Finish: the server found and the base download directory are taken over
    // (ApplyWizardResult) and the settings are saved at once with `save` (as at OK: the window
    // fills in its own values, then AppCore::SaveOptions), so that what the new user chose,
    // the subscribed groups included, outlives a crash. Returns what `save` returned.
    int FinishWizard(const WizardResult& result, const std::function<int()>& save);

    // The groups page's OK: its ticked rows merged into the subscribed groups. The settings'
    // list is replaced whole (workers that look a group up see the old list or the new one);
    // groups that stay keep their objects. A group that left the list also leaves OpenGroups at
    // once, and is closed as background work, after the jobs that may hold it, unless a slot
    // thread runs then: a scan may still be writing into it, and it closes when the last holder
    // lets it go. Returns the groups that left.
    std::vector<std::shared_ptr<Group>> CommitGroups(GroupsPageModel& page, bool moveAllToBaseDir);

private:
    OptionsContext context;
};
