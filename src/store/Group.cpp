#include "store/Group.h"

#include <sys/stat.h>

#include <utility>

#include "store/DataDir.h"
#include "store/FreeMemory.h"
#include "store/Log.h"
#include "store/MessageSink.h"
#include "store/OpenGroups.h"
#include "store/PartialFiles.h"
#include "store/SafeName.h"
#include "store/SqlStatement.h"

namespace {
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS messages (MessageId VARCHAR PRIMARY KEY, ArticleId INT NOT NULL, bytes INT NOT "
    "NULL, lines INT NOT NULL, partnum INT NOT NULL, attachment VARCHAR NOT NULL)",
    "CREATE INDEX IF NOT EXISTS messages_index ON messages (attachment)",
    "CREATE TABLE IF NOT EXISTS attachments (Id VARCHAR PRIMARY KEY, filename VARCHAR NOT NULL,email VARCHAR NOT "
    "NULL, bytes INT NOT NULL, lines INT NOT NULL, parts INT NOT NULL, newsgroup VARCHAR NOT NULL, state INT NOT "
    "NULL, isnew INT NOT NULL, dir VARCHAR NOT NULL, date INT NOT NULL, ischild INT NOT NULL, expanded INT NOT "
    "NULL, multigroup VARCHAR, sortorder INT NOT NULL, visible INT NOT NULL, partcount INT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS multigroup_index ON attachments (multigroup)",
};

// The indexes that hold sortorder, made after the schema above.
constexpr const char* kOrderIndexes[] = {
    "CREATE INDEX IF NOT EXISTS sortorder_index ON attachments (sortorder,ischild,date)",
    // The list of a newsgroup in its order: counting and paging it read this index alone.
    "CREATE INDEX IF NOT EXISTS list_index ON attachments (visible,sortorder,ischild,date)",
};
constexpr const char* kDropOrderIndexes[] = {
    "DROP INDEX IF EXISTS sortorder_index",
    "DROP INDEX IF EXISTS list_index",
};

// The retention purge finds the old rows by date.
constexpr const char* kDateIndex = "CREATE INDEX IF NOT EXISTS date_index ON attachments (date)";

// Where the next scan of each server resumes: article numbers belong to their server. Files made
// before this table get it when they are opened; the schema version stays.
constexpr const char* kResumePoints =
    "CREATE TABLE IF NOT EXISTS resume_points (host VARCHAR NOT NULL, port INT NOT NULL, ArticleId INT NOT NULL, "
    "PRIMARY KEY (host, port))";

constexpr const char* kCorruptText = "Possible database corruption.\nResetting the group and retrying...";
constexpr const char* kGiveUpText = "Sorry, didn't work out. Please restart Morlavintex ASAP...";
constexpr const char* kOldVersionText = "Old database version.\nResetting the group and retrying...";

bool Exists(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// <data folder>/<the group's file name>.db. A database that an earlier version made under the
// group's own name (hidden, for a name that begins with a dot) is opened where it is, so that a
// group keeps its articles; only a group without one gets the file of the sanitised name.
std::string DatabasePath(const std::string& name) {
    const std::string dataDir = GetDataDir();
    const std::string path = dataDir + GroupFileName(name).value_or(name) + ".db";
    const std::string earlier = dataDir + name + ".db";
    if (earlier != path && !Exists(path) && IsRegularFile(earlier)) return earlier;
    return path;
}
}  // namespace

Group::Group() { Reset(); }

Group::Group(const Group& other) : std::enable_shared_from_this<Group>() { *this = other; }

Group& Group::operator=(const Group& other) {
    if (this == &other) return *this;
    SetDownloadDir(other.DownloadDir());
    SetName(other.Name());
    SetPath(other.Path());
    SetFilter(other.Filter());
    first = other.first;
    amount = other.amount;
    last = other.last;
    state = other.state;
    lastscanned = other.lastscanned.load();
    countStale = other.countStale.load();
    visibleCount = other.visibleCount.load();
    totalKB = other.totalKB.load();
    SetSortColumn(other.SortColumn());
    sortDirection = other.sortDirection.load();
    reserved = other.reserved;
    SetDatabase(other.Database());
    return *this;
}

std::shared_ptr<Group> Group::MakeReserved(const std::string& reservedName) {
    auto group = std::make_shared<Group>();
    group->SetName(reservedName);
    group->reserved = true;
    return group;
}

void Group::Reset() {
    first = amount = last = 0;
    state = 0;
    maxArticleId = 0;
    lastscanned = 0;
    visibleCount = 0;
    totalKB = 0;
    sortDirection = 1;
    SetDatabase(nullptr);
    ClearRowCache();
}

void Group::ClearRowCache() {
    std::lock_guard guard(cacheLock);
    rowCache.clear();
    countStale = 1;
}

void Group::EmptyRowCache() {
    std::lock_guard guard(cacheLock);
    rowCache.clear();
}

std::string Group::Name() const {
    std::lock_guard guard(textLock);
    return name;
}

void Group::SetName(const std::string& groupName) {
    std::lock_guard guard(textLock);
    name = groupName;
}

std::string Group::DownloadDir() const {
    std::lock_guard guard(textLock);
    return downloaddir;
}

void Group::SetDownloadDir(const std::string& directory) {
    std::lock_guard guard(textLock);
    downloaddir = directory;
}

std::string Group::Path() const {
    std::lock_guard guard(textLock);
    return path;
}

void Group::SetPath(const std::string& file) {
    std::lock_guard guard(textLock);
    path = file;
}

void Group::DeleteFiles() {
    const std::string file = Path();
    if (!DeleteDatabaseFiles(file)) Log("could not delete %s\n", file.c_str());
}

std::string Group::Filter() const {
    std::lock_guard guard(textLock);
    return filter;
}

std::string Group::LikePattern() const {
    std::lock_guard guard(textLock);
    return likePattern;
}

void Group::SetFilter(const std::string& text) {
    {
        std::lock_guard guard(textLock);
        filter = text;
        likePattern = "%" + text + "%";
    }
    ClearRowCache();
}

std::string Group::SortColumn() const {
    std::lock_guard guard(textLock);
    return sortColumn;
}

void Group::SetSortColumn(const std::string& column) {
    std::lock_guard guard(textLock);
    sortColumn = column;
}

std::shared_ptr<SqlDatabase> Group::Database() const {
    std::lock_guard guard(dbPointerLock);
    return db;
}

void Group::SetDatabase(std::shared_ptr<SqlDatabase> database) {
    std::shared_ptr<SqlDatabase> previous;
    {
        std::lock_guard guard(dbPointerLock);
        previous = std::exchange(db, std::move(database));
    }
    // `previous` may be the last hold on a connection: it commits and closes here, outside the
    // pointer lock.
}

int Group::Open(const std::string& groupName) {
    std::lock_guard life(lifecycleLock);
    if (IsOpen()) return 1;

    const std::string wanted = groupName.empty() ? Name() : groupName;
    if (wanted.empty()) {
        ShowMessage(MessageKind::Error, "SQL error: No group");
        return 0;
    }
    if (!IsSafeGroupName(wanted, reserved ? GroupNameUse::Reserved : GroupNameUse::Newsgroup)) {
        ShowMessage(MessageKind::Error, "SQL error: Invalid group name");
        Log("refused group name for a database file\n");
        return 0;
    }
    if (!EnsureDataDir()) {
        ShowMessage(MessageKind::Error, "Cannot create the data folder " + GetDataDir());
        return 0;
    }
    // Other threads read these: they are written only when they change.
    if (Name() != wanted) SetName(wanted);
    const std::string file = DatabasePath(wanted);
    // Two names that make the same file name (".x" and "_x") would mix their articles in one
    // file: the one that comes second is refused, with the reason.
    for (const auto& open : OpenGroups().All())
        if (open.get() != this && open->Path() == file && open->Name() != wanted) {
            ShowMessage(MessageKind::Error, "SQL error: The group " + wanted + " would share its database file with " +
                                                open->Name());
            return 0;
        }
    if (Path() != file) SetPath(file);
    Log("group path: %s\n", file.c_str());

    // The connection is published to other threads only once its settings and schema are in
    // place.
    auto database = OpenDatabaseFile(file, kSchemaVersion, {kCorruptText, kOldVersionText, kGiveUpText},
                                      [this](SqlDatabase& opened) { return ApplySettingsAndSchema(opened); });
    if (!database) return 0;
    SetDatabase(std::move(database));
    Count();
    if (wanted == "queue") totalKB = GetTotalKB();
    if (auto self = weak_from_this().lock()) OpenGroups().Put(wanted, std::move(self));
    return 1;
}

int Group::CheckVersion() {
    auto database = Database();
    if (!database) return 0;
    const int version = StampUserVersion(*database, kSchemaVersion);
    if (version == kSchemaVersion) return kSchemaVersion;
    ShowMessage(MessageKind::Info, version < 0 ? kCorruptText : kOldVersionText);
    Close();
    database.reset();
    DeleteFiles();
    return 0;
}

bool Group::ApplySettingsAndSchema(SqlDatabase& database) {
    // The queue and the log hold the user's work: WAL with synchronous NORMAL survives a crash
    // of the program, and a power loss never leaves a half-done write. A newsgroup's headers
    // can be fetched again, and WAL costs a scan more than two thirds of its speed: those
    // databases run without a journal (a damaged file is reset when it is next opened).
    const std::string settings[] = {
        "PRAGMA encoding = \"UTF-8\"",
        reserved ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = OFF",
        "PRAGMA read_uncommitted = ON",
        reserved ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = OFF",
        "PRAGMA legacy_file_format = OFF",
        "PRAGMA cache_size = " + std::to_string(CachePagesFromFreeMemory()),
    };
    for (const auto& statement : settings)
        if (IsCorruption(database.Execute(statement))) return false;
    for (const char* statement : kSchema)
        if (IsCorruption(database.Execute(statement))) return false;
    for (const char* statement : kOrderIndexes)
        if (IsCorruption(database.Execute(statement))) return false;
    if (IsCorruption(database.Execute(kDateIndex))) return false;
    if (IsQueue())
        for (const char* statement : PartialFiles::kSchema)
            if (IsCorruption(database.Execute(statement))) return false;
    if (IsCorruption(database.Execute(kResumePoints))) return false;
    // A newsgroup's database works inside one transaction until its first Commit; the queue
    // and the log commit every statement.
    if (!reserved && IsCorruption(database.Execute("BEGIN"))) return false;
    return true;
}

bool Group::DropOrderIndexes(SqlDatabase& database) {
    for (const char* statement : kDropOrderIndexes) {
        SqlStatement drop(database);
        if (!drop.PrepareUncached(statement)) return false;
        drop.Step();
        if (drop.Failed()) return false;
    }
    return true;
}

bool Group::CreateOrderIndexes(SqlDatabase& database) {
    bool created = true;
    for (const char* statement : kOrderIndexes) {
        SqlStatement create(database);
        if (create.PrepareUncached(statement)) create.Step();
        created = created && create.HasStatement() && !create.Failed();
    }
    return created;
}

int Group::Commit() {
    auto database = Database();
    if (!database) return 0;
    database->Execute("COMMIT");
    return 1;
}

void Group::Close() {
    std::lock_guard life(lifecycleLock);
    SetDatabase(nullptr);
    visibleCount = 0;
}

int Group::ResetDatabase() {
    std::lock_guard life(lifecycleLock);
    if (!IsOpen()) return 0;
    Close();
    DeleteFiles();
    Reset();
    return Open();
}

int64_t Group::GetTotalKB() {
    auto database = Database();
    if (!database) return 0;
    SqlStatement sum(*database);
    if (!sum.PrepareUncached("SELECT SUM(bytes) FROM attachments")) return 0;
    return sum.StepScalar() / 1024;
}
