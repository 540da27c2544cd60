#include "options/OptionsCommands.h"

#include "app/AppCore.h"
#include "store/Log.h"

OptionsCommands::OptionsCommands(AppCore& appCore) : core(appCore) {}

std::optional<std::string> OptionsCommands::OpenRefusal() const {
    if (WorkRunning()) return std::string(OptionsSheet::kStopTasksMessage);
    return std::nullopt;
}

bool OptionsCommands::WorkRunning() const { return core.WorkIsRunning(); }

std::unique_ptr<GroupsPageModel> OptionsCommands::MakeGroupsPage(GroupsPageModel::Use use) const {
    AppCore& hub = core;
    return std::make_unique<GroupsPageModel>(
        core.m_groups, [&hub](const std::string& directory) { return hub.EnsureDirectory(directory) == 1; },
        core.settings.m_BaseDir, core.settings.m_NoAutoSubdir != 0, use, &core.m_finishingThreads);
}

bool OptionsCommands::InitGroupsPage(GroupsPageModel& page) const { return page.Init(core.settings.m_subscribedGroups); }

std::optional<PageRefusal> OptionsCommands::CheckClose(const OptionsSheet& sheet) const {
    return sheet.CheckClose(core.settings, WorkRunning());
}

OptionsApplied OptionsCommands::Apply(OptionsSheet sheet, GroupsPageModel* groups, const Ask& ask,
                                      const std::function<int()>& save) {
    const bool busy = WorkRunning();
    if (busy && sheet.CheckClose(core.settings, true)) {
        // Work started after the checks (a timer, a later start's file): what the workers read
        // stays; the servers and the groups go ahead.
        Log("Options: work started meanwhile; only servers and groups are applied\n");
        core.ui.showMessage(MessageKind::Error, OptionsSheet::kStopTasksMessage);
        sheet.baseDir = core.settings.m_BaseDir;
        sheet.userInfo.Load(core.settings);
        sheet.filter.Load(core.settings);
        sheet.advanced.Load(core.settings);
        if (groups) groups->SetBaseDir(core.settings.m_BaseDir);
    }
    const auto mergeGroups = [&] {
        if (!groups) return;
        bool moveAll = false;
        if (const auto question = groups->BaseDirQuestion(core.settings.m_BaseDir)) moveAll = ask && ask(*question);
        CommitGroups(*groups, moveAll);
    };
    return sheet.Apply(core.settings, core.run.m_slotServer, busy, mergeGroups, save);
}

int OptionsCommands::FinishWizard(const WizardResult& result, const std::function<int()>& save) {
    // Work may have started meanwhile (a scan task, Grab At): the servers are a snapshot that
    // workers swap in whole, and the slots' indexes are clamped by every reader.
    ApplyWizardResult(core.settings, core.run.m_slotServer, result);
    Log("First-time wizard finished\n");
    return save ? save() : 0;
}

std::vector<std::shared_ptr<Group>> OptionsCommands::CommitGroups(GroupsPageModel& page, bool moveAllToBaseDir) {
    auto merged = core.settings.m_subscribedGroups;
    auto removed = page.Commit(merged, moveAllToBaseDir);
    core.settings.SetSubscribedGroups(std::move(merged));
    for (const auto& group : removed) {
        // Jobs posted before this one (a scan's start among them) have run by then.
        core.m_background.Post(group, [&slots = core.run.m_slotThreads, group] {
            if (!slots.AnyBusy()) group->Close();
        });
    }
    return removed;
}
