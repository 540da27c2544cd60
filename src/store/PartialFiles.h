#pragma once
// The file that each queue row's download writes, kept in the queue's database (table
// partial_files) from before the file is made until the row leaves the queue. A download cut
// short (the program killed, the power gone, the user's stop) and started again writes that
// same file anew, instead of a second copy beside the partial one when RenameExisting makes
// every new file's name unique.
//
// The path column is unique: the database, not the file system, settles which of two slots
// claiming one free name gets it, before either makes the file. A row's entry goes with the row
// (a trigger), in the same transaction that deletes the row. Any thread; each call is one
// statement under the queue database's lock.
#include <memory>
#include <optional>
#include <string>

class Group;
class SqlDatabase;

class PartialFiles {
public:
    // The table and its trigger, for the queue's database only.
    static constexpr const char* kSchema[] = {
        "CREATE TABLE IF NOT EXISTS partial_files (Id VARCHAR PRIMARY KEY, path VARCHAR NOT NULL UNIQUE)",
        "CREATE TRIGGER IF NOT EXISTS partial_files_follow_rows AFTER DELETE ON attachments "
        "BEGIN DELETE FROM partial_files WHERE Id=old.Id; END",
    };

    // The queue group; it may be closed (then nothing is kept).
    explicit PartialFiles(std::shared_ptr<Group> queue);

    // The file recorded for the row; none when the row has none or the queue is closed.
    std::optional<std::string> Find(const std::string& id);

    enum class Claim {
        Recorded,     // the path is the row's file now (any earlier one of the row is forgotten)
        Taken,        // another row's download has that file: try another name
        NotRecorded,  // the queue is closed or the write failed (reported): nothing kept
    };
    Claim Record(const std::string& id, const std::string& path);

    // Forgets the row's file (its download could not make it).
    void Forget(const std::string& id);

private:
    std::shared_ptr<SqlDatabase> Database() const;

    std::shared_ptr<Group> queue;
};
