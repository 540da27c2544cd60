#pragma once
// Stores the parsed overview lines of one scan thread into the group: each article becomes a
// part of its attachment through Group::AddAttachment. The writes are grouped into
// transactions of kBatchLines lines or kBatchMilliseconds, whichever comes first, so that a
// scan never writes row by row in autocommit, hot pages are written once per batch, and a
// crash loses at most the last batch.
//
// One store per scan thread and server pass; the group's database lock serialises the stores of
// several threads. A commit made by one thread also commits what the others wrote meanwhile,
// which is harmless: each AddAttachment is whole under the lock.
#include <cstdint>
#include <memory>
#include <string>

#include "store/Attachment.h"

class Group;
class SqlDatabase;
struct OverviewLine;

class OverviewStore {
public:
    static constexpr int64_t kBatchLines = 100000;
    static constexpr int64_t kBatchMilliseconds = 5000;

    explicit OverviewStore(Group& group);
    // Commits the last batch.
    ~OverviewStore();
    OverviewStore(const OverviewStore&) = delete;
    OverviewStore& operator=(const OverviewStore&) = delete;

    // Stores one article: state incomplete, new, listed, named after the cut subject; a one-part
    // file is keyed by its message id, a file of several parts by its cut subject. An article
    // whose message id is stored already counts nothing.
    void Store(const OverviewLine& line);
    // Commits the batch in progress.
    void Flush();
    // False once an article could not be stored or a batch could not be committed: the lines
    // read since must be read again, so the server's resume point must not pass them.
    bool AllStored() const { return allStored; }

private:
    void BeginBatch();

    Group& group;
    std::shared_ptr<SqlDatabase> database;
    std::string newsgroup;
    std::string dir;
    Attachment attachment;  // reused: its strings keep their capacity from line to line
    MessageVars article;
    int64_t linesInBatch = 0;
    int64_t batchStart = 0;  // TickCount() when the batch began
    bool inBatch = false;
    bool allStored = true;
};
