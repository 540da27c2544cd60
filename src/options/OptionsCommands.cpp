#include "options/OptionsCommands.h"

#include <utility>

#include "app/BackgroundWork.h"
#include "slots/SlotThreads.h"
#include "store/Log.h"
#include "store/OptionValues.h"
#include "uiport/UiPort.h"

OptionsCommands::OptionsCommands(OptionsContext optionsContext) : context(std::move(optionsContext)) {}

std::optional<std::string> OptionsCommands::OpenRefusal() const {
    if (WorkRunning()) return std::string(OptionsSheet::kStopTasksMessage);
    return std::nullopt;
}

bool OptionsCommands::WorkRunning() const { return context.workIsRunning(); }

std::unique_ptr<GroupsPageModel> OptionsCommands::MakeGroupsPage(GroupsPageModel::Use use) const {
    return std::make_unique<GroupsPageModel>(
        context.groups,
        [ensure = context.ensureDirectory](const std::string& directory) { return ensure(directory) == 1; },
        context.settings.m_BaseDir, context.settings.m_NoAutoSubdir != 0, use, &context.finishingThreads);
}

bool OptionsCommands::InitGroupsPage(GroupsPageModel& page) const {
    return page.Init(context.settings.m_subscribedGroups);
}

std::optional<PageRefusal> OptionsCommands::CheckClose(const OptionsSheet& sheet) const {
    return sheet.CheckClose(context.settings, WorkRunning());
}

OptionsApplied OptionsCommands::Apply(OptionsSheet sheet, GroupsPageModel* groups, const Ask& ask,
                                      const std::function<int()>& save) {
    const bool busy = WorkRunning();
    if (busy && sheet.CheckClose(context.settings, true)) {
        // Work started after the checks (a timer, a later start's file): what the workers read
        // stays; the servers and the groups go ahead.
        Log("Options: work started meanwhile; only servers and groups are applied\n");
        context.ui.showMessage(MessageKind::Error, OptionsSheet::kStopTasksMessage);
        sheet.baseDir = context.settings.m_BaseDir;
        sheet.userInfo.Load(context.settings);
        sheet.filter.Load(context.settings);
        sheet.advanced.Load(context.settings);
        if (groups) groups->SetBaseDir(context.settings.m_BaseDir);
    }
    const auto mergeGroups = [&] {
        if (!groups) return;
        bool moveAll = false;
        if (const auto question = groups->BaseDirQuestion(context.settings.m_BaseDir)) moveAll = ask && ask(*question);
        CommitGroups(*groups, moveAll);
    };
    return sheet.Apply(context.settings, context.slotServer, busy, mergeGroups, save);
}

int OptionsCommands::FinishWizard(const WizardResult& result, const std::function<int()>& save) {
    // Work may have started meanwhile (a scan task, Grab At): the servers are a snapshot that
    // workers swap in whole, and the slots' indexes are clamped by every reader.
    ApplyWizardResult(context.settings, context.slotServer, result);
    Log("First-time wizard finished\n");
    return save ? save() : 0;
}

std::vector<std::shared_ptr<Group>> OptionsCommands::CommitGroups(GroupsPageModel& page, bool moveAllToBaseDir) {
    auto merged = context.settings.m_subscribedGroups;
    auto removed = page.Commit(merged, moveAllToBaseDir);
    context.settings.SetSubscribedGroups(std::move(merged));
    for (const auto& group : removed) {
        // Jobs posted before this one (a scan's start among them) have run by then.
        context.background.Post(group, [&slots = context.slotThreads, group] {
            if (!slots.AnyBusy()) group->Close();
        });
    }
    return removed;
}
