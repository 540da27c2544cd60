#pragma once
// The user's edits of the queue and the log: Remove From Queue, Move To Top In Queue, Clear
// Queue, Clear Log, and Set Dir on rows of any list.
//
// A row that a download slot has in hand (kInHandStates: being downloaded, or finished on its
// way to the log) belongs to its slot: it is neither removed nor changed here. Each row's state
// is read again at the moment of the edit, under the hub's m_queueLock or the queue's database
// lock, which a slot taking a row holds too (QueueRows::Take), so a slot can never take a row
// that is being removed.
//
// The hub owns one. Any thread; the window runs these as background work.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "slots/DownloadDirectories.h"
#include "store/Attachment.h"
#include "store/Group.h"

class QueueEdits {
public:
    // `queueLock` is the hub's m_queueLock.
    QueueEdits(std::shared_ptr<Group> queue, std::shared_ptr<Group> log, std::mutex& queueLock,
               DownloadDirectories& directories);

    struct Removal {
        int64_t removed = 0;  // rows taken out of the queue and logged
        int64_t inHand = 0;   // rows left because a slot has them in hand
    };
    // Takes the rows out of the queue, each logged with the state it had (3 queued, 8 scan task)
    // and its parts, so that it can be grabbed again from the log. The row of a queued file in
    // its newsgroup is complete or incomplete again (its parts all there or not). Rows no longer
    // in the queue are passed over.
    Removal Remove(const std::vector<Attachment>& rows);
    // Each row in turn, in the order given (ascending list order), goes above all others, so the
    // rows end at the top with the last one first.
    void MoveToTop(const std::vector<Attachment>& rows);
    // Empties the queue of every row no slot has in hand, read with one query; their rows in
    // their newsgroups are complete or incomplete again. The rows are not logged. Returns how
    // many rows went.
    int64_t Clear();
    // Empties the log.
    void ClearLog();
    // The rows' download directory becomes `dir`, from the last row to the first, each keeping
    // its state as it is stored now. A queue row in hand keeps its directory (its slot writes
    // where it began).
    void SetDir(Group& group, const std::vector<Attachment>& rows, const std::string& dir);

private:
    // Each row's row in its newsgroup, when the group is found: state 1 when every part of the
    // file was seen, else 2.
    void ResetSources(const std::vector<Attachment>& rows);

    std::shared_ptr<Group> queue;
    std::shared_ptr<Group> log;
    std::mutex& queueLock;
    DownloadDirectories& directories;
};
