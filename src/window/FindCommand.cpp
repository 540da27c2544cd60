#include "window/FindCommand.h"

#include "app/AppCore.h"
#include "store/Group.h"

FindCommand::FindCommand(AppCore& appCore) : core(appCore) {}

bool FindCommand::Search(std::shared_ptr<Group> group, const FindRequest& request, int64_t startRow,
                         bool startSelected, std::function<void(const FindResult& result)> done) {
    if (!group || searching) return false;
    m_findText = request.text;
    m_findAction = static_cast<int>(request.action);
    m_findRegex = request.regex ? 1 : 0;
    searching = core.m_background.Post(group, [group, request, startRow, startSelected, done = std::move(done)] {
        FindResult result = RunFind(*group, request, startRow, startSelected);
        if (!result.deleteIds.empty()) group->DeleteByIds(result.deleteIds);
        if (done) done(result);
    });
    return searching;
}
