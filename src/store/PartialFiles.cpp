/*
 * Runs each partial_files query as one prepared statement on the queue group's database. The
 * database is fetched again on every call, so a closed queue (no group or no database) turns every
 * call into a quiet no-op: Find gives nothing, Record gives NotRecorded and Forget does nothing.
 */
#include "store/PartialFiles.h"

#include <utility>

#include "store/Group.h"
#include "store/SqlStatement.h"

PartialFiles::PartialFiles(std::shared_ptr<Group> queueGroup) : queue(std::move(queueGroup)) {}

std::shared_ptr<SqlDatabase> PartialFiles::Database() const { return queue ? queue->Database() : nullptr; }

std::optional<std::string> PartialFiles::Find(const std::string& id) {
    auto database = Database();
    if (!database) return std::nullopt;
    SqlStatement select(*database);
    if (!select.Prepare("SELECT path FROM partial_files WHERE Id=?")) return std::nullopt;
    select.Bind(1, id);
    if (!select.Step()) return std::nullopt;
    return select.ColumnText(0);
}

PartialFiles::Claim PartialFiles::Record(const std::string& id, const std::string& path) {
    auto database = Database();
    if (!database) return Claim::NotRecorded;
    SqlStatement upsert(*database);
    // The upsert replaces the row's earlier path in the same statement, so a row never holds two
    // entries.
    if (!upsert.Prepare("INSERT INTO partial_files (Id,path) VALUES (?,?) ON CONFLICT(Id) DO UPDATE SET path=excluded.path"))
        return Claim::NotRecorded;
    upsert.BindAll(id, path);
    if (upsert.StepChanges() > 0) return Claim::Recorded;
    // The only clash left once the Id's own row is updated is another row's path.
    return upsert.WasConstraintClash() ? Claim::Taken : Claim::NotRecorded;
}

void PartialFiles::Forget(const std::string& id) {
    auto database = Database();
    if (!database) return;
    SqlStatement remove(*database);
    if (!remove.Prepare("DELETE FROM partial_files WHERE Id=?")) return;
    remove.Bind(1, id);
    // The count of deleted rows is not needed: a row with no entry has nothing to forget.
    remove.StepChanges();
}
