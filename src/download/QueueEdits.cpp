/*
 * Carries out the user's edits of the queue and the log. Remove and Clear take rows out of the
 * queue under the shared queue mutex and reset their newsgroup rows afterwards through
 * ResetSources, outside that mutex. Remove also writes each row to the log before deleting it.
 * MoveToTop and SetDir rely on a database transaction alone.
 */
#include "download/QueueEdits.h"

#include <algorithm>
#include <map>

#include "store/Log.h"
#include "store/SqlTransaction.h"

QueueEdits::QueueEdits(std::shared_ptr<Group> queueGroup, std::shared_ptr<Group> logGroup, std::mutex& lock,
                       DownloadDirectories& dirs)
    : queue(std::move(queueGroup)), log(std::move(logGroup)), queueLock(lock), directories(dirs) {}

// m_queueLock is held throughout: no slot takes a row meanwhile. The rows are logged before they
// leave the queue, so a crash in between leaves a row in both, never in neither.
QueueEdits::Removal QueueEdits::Remove(const std::vector<Attachment>& rows) {
    Removal removal;
    std::vector<Attachment> leaving;
    {
        std::lock_guard guard(queueLock);
        for (const Attachment& selected : rows) {
            Attachment row;
            // A row already gone from the queue since it was selected is passed over and counted
            // nowhere.
            if (!queue->GetById(selected.Id, &row)) continue;
            if (IsInHandState(row.state)) {
                ++removal.inHand;
                continue;
            }
            // The parts are loaded so that the logged copy carries them.
            queue->LoadParts(&row);
            leaving.push_back(std::move(row));
        }
        // The guard releases the mutex on this early return as well.
        if (leaving.empty()) return removal;
        if (auto logDatabase = log->Database()) {
            SqlTransaction transaction(*logDatabase);
            for (const Attachment& row : leaving) {
                Attachment logged = row;
                logged.sortorder = 0;
                log->AddAttachment(&logged);
            }
        }
        // Delete takes a mutable vector, so it gets a copy, and `leaving` stays whole for the
        // count and the reset below.
        std::vector<Attachment> deleted = leaving;
        queue->Delete(&deleted);
    }
    // Counted before the filter below, so rows in any state that left the queue are included.
    removal.removed = static_cast<int64_t>(leaving.size());
    // Only rows that were waiting (queued or scan task) have their newsgroup rows reset. Other
    // states leave the source row untouched.
    std::erase_if(leaving, [](const Attachment& row) { return row.state != STATE_QUEUED && row.state != STATE_SCANTASK; });
    ResetSources(leaving);
    Log("Removed from the queue: %lld (%lld in hand stay)\n", static_cast<long long>(removal.removed),
        static_cast<long long>(removal.inHand));
    return removal;
}

void QueueEdits::MoveToTop(const std::vector<Attachment>& rows) {
    auto database = queue->Database();
    if (!database) return;
    SqlTransaction transaction(*database);
    // Rows are moved one after another in the given order, so the last one given ends first. The
    // whole call is one commit.
    for (const Attachment& row : rows) queue->MoveToTop(&row);
}

int64_t QueueEdits::Clear() {
    std::vector<Attachment> waiting;
    {
        std::lock_guard guard(queueLock);
        // Read and deleted under the mutex, so no slot can take one of these rows in between.
        waiting = queue->GetWaiting();
        if (waiting.empty()) return 0;
        std::vector<Attachment> deleted = waiting;
        queue->Delete(&deleted);
    }
    ResetSources(waiting);
    Log("Queue cleared: %zu rows\n", waiting.size());
    return static_cast<int64_t>(waiting.size());
}

void QueueEdits::ClearLog() { log->ResetDatabase(); }

void QueueEdits::SetDir(Group& group, const std::vector<Attachment>& rows, const std::string& dir) {
    auto database = group.Database();
    if (!database) return;
    // Only queue rows are checked for being in hand. Rows of any other list change whatever their
    // state.
    const bool isQueue = &group == queue.get();
    // The transaction holds the database lock: each row's state is read and written back
    // without a slot's change in between.
    SqlTransaction transaction(*database);
    for (auto selected = rows.rbegin(); selected != rows.rend(); ++selected) {
        Attachment row;
        if (!group.GetById(selected->Id, &row)) continue;
        if (isQueue && IsInHandState(row.state)) continue;
        row.dir = dir;
        group.SetState(&row);
    }
}

// One transaction per newsgroup: a cleared queue of many rows changes them in one commit each.
void QueueEdits::ResetSources(const std::vector<Attachment>& rows) {
    std::map<std::string, std::vector<const Attachment*>> byGroup;
    // Keyed by name, so each newsgroup is visited once, in name order, however the rows are mixed.
    for (const Attachment& row : rows) byGroup[row.newsgroup].push_back(&row);
    for (const auto& [name, members] : byGroup) {
        const auto source = directories.FindGroup(name);
        // Reserved groups and names no longer found are skipped, and their rows keep their state.
        if (!source || source->reserved) continue;
        auto database = source->Database();
        if (!database) continue;
        SqlTransaction transaction(*database);
        for (const Attachment* row : members) {
            Attachment restored = *row;
            // Equal counts give complete: for example, 12 and 12 give complete, while 11 and 12
            // give incomplete.
            restored.state = row->partcount == row->parts ? STATE_COMPLETE : STATE_INCOMPLETE;
            source->SetState(&restored);
        }
    }
}
