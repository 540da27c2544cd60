#include "window/FindCommand.h"

#include <utility>

#include "app/BackgroundWork.h"
#include "app/StoppableWork.h"
#include "store/Group.h"

FindCommand::FindCommand(FindContext context) : context(context) {}

bool FindCommand::Search(std::shared_ptr<Group> group, const FindRequest& request, int64_t startRow,
                         bool startSelected, std::function<void(const FindResult& result)> done) {
    if (!group || searching) return false;
    m_findText = request.text;
    m_findAction = static_cast<int>(request.action);
    m_findRegex = request.regex ? 1 : 0;
    searching = context.search.Start([&background = context.background, group, request, startRow, startSelected,
                                     done = std::move(done)](const std::atomic<bool>& stop) {
        FindResult result = RunFind(*group, request, startRow, startSelected, &stop);
        if (result.deleteIds.empty()) {
            if (done) done(result);
            return;
        }
        // The group counts as busy until the rows have gone, so the list reads its row cache
        // meanwhile instead of waiting for the deletion's lock.
        auto deletion = [group, result, done] {
            group->DeleteByIds(result.deleteIds);
            if (done) done(result);
        };
        if (background.Post(group, std::move(deletion))) return;
        FindResult undone;  // closing: nothing was deleted
        undone.stopped = true;
        undone.nextStartRow = result.nextStartRow;
        if (done) done(undone);
    });
    return searching;
}

void FindCommand::Stop() { context.search.Stop(); }
