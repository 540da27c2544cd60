/*
 * The groups page's logic over the shared Groups store. Init ticks the subscribed groups, and the
 * window then reads rows through RowCount and GetRow. Ticks, directory text and Manual add are
 * each written at once with AddGroup, and the edited row is then passed to Forget. A retrieval
 * runs as a GroupListJob holding the same store. Commit stops that job, clears the filter, gives
 * ticked groups base directories where needed, merges them and commits. selectedRow links
 * SelectRow to SetDirectoryText, and Store sets it back to -1.
 */
#include "options/GroupsPageModel.h"

#include <sstream>
#include <utility>

#include "store/Blanks.h"
#include "store/Log.h"
#include "store/SafeName.h"
#include "store/SubscribedGroups.h"

namespace {
// A directory as stored: one trailing "/"; an empty text stays empty (the group then has no
// directory of its own), and "/" stays the root.
std::string StoredDirectory(std::string text) {
    if (text.empty()) return text;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text.back() != '/') text += '/';
    return text;
}
}  // namespace

GroupsPageModel::GroupsPageModel(std::shared_ptr<Groups> groups, EnsureDirectory ensure, std::string base,
                                 bool noSubdir, Use pageUse, FinishingThreads* finishingThreads)
    : store(std::move(groups)), ensureDirectory(std::move(ensure)), baseDir(std::move(base)),
      noAutoSubdir(noSubdir), use(pageUse), finishing(finishingThreads) {}

// Goes through Cancel, so a running job is abandoned rather than waited for.
GroupsPageModel::~GroupsPageModel() { Cancel(); }

bool GroupsPageModel::Init(const std::vector<std::shared_ptr<Group>>& subscribed) {
    if (!store->Open()) return false;
    // Ticks are cleared before the subscribed rows are written, so only the groups passed in end
    // up ticked.
    store->ClearSubscriptions();
    for (const auto& group : subscribed) {
        // Null entries are passed over.
        if (!group) continue;
        Group row;
        row.SetName(group->Name());
        row.SetDownloadDir(group->DownloadDir());
        row.lastscanned = group->lastscanned.load();
        row.state = 1;
        store->AddGroup(&row, true);
    }
    store->RowCount();
    return true;
}

int64_t GroupsPageModel::RowCount() { return store->RowCount(); }

bool GroupsPageModel::GetRow(int64_t row, RowView& out) {
    Group group;
    if (!store->GetAt(row, &group)) return false;
    // The texts follow kColumns' order: name, first, last, amount, directory.
    out.texts = {group.Name(), std::to_string(group.first), std::to_string(group.last), std::to_string(group.amount),
                 group.DownloadDir()};
    // Any nonzero state counts as ticked.
    out.ticked = group.state != 0;
    return true;
}

// The range is inclusive: first 10 and last 19 prefetch 10 rows.
void GroupsPageModel::Prefetch(int64_t first, int64_t last) { store->Prefetch(first, last - first + 1); }

int64_t GroupsPageModel::SetSearch(const std::string& text) {
    if (use == Use::SelectionOnly) {
        std::vector<std::string> words;
        std::istringstream in(text);
        // Splits on blanks: "comp  lang" gives {"comp", "lang"}, and an all-blank text gives no
        // words.
        for (std::string word; in >> word;) words.push_back(word);
        store->SetFilterAnyOf(words);
    } else {
        store->SetFilter(std::string(TrimBlanksAndLineEnds(text)));
    }
    return store->RowCount();
}

bool GroupsPageModel::SortByColumn(int column) {
    if (column < 0 || column >= static_cast<int>(kColumns.size())) return false;
    // A single direction is shared by every column, so a click on another column also flips it
    // rather than starting over.
    store->sortDirection = store->sortDirection != 0 ? 0 : 1;
    return store->Sort(kColumns[static_cast<size_t>(column)].sortKey) == 1;
}

std::optional<std::string> GroupsPageModel::SelectRow(int64_t row) {
    selectedRow = row;
    if (use != Use::Full) return std::nullopt;
    Group group;
    if (!store->GetAt(row, &group)) return std::nullopt;
    return group.DownloadDir();
}

bool GroupsPageModel::SetDirectoryText(const std::string& text) {
    Log("editchange %lld!\n", static_cast<long long>(selectedRow));
    if (selectedRow < 0) return false;
    Group group;
    // The box text is compared before it is normalised. If "dl/" is stored and "dl" is typed, the
    // texts differ and the row is rewritten with "dl/".
    if (!store->GetAt(selectedRow, &group) || group.DownloadDir() == text) return false;
    group.SetDownloadDir(StoredDirectory(text));
    if (!store->AddGroup(&group, false)) return false;
    store->Forget(selectedRow);
    return true;
}

GroupsPageModel::Toggle GroupsPageModel::ToggleRow(int64_t row) {
    Group group;
    if (!store->GetAt(row, &group)) return {};
    // Unticking keeps the row's directory.
    if (group.state != 0) {
        group.state = 0;
        return Store(row, group);
    }
    if (group.DownloadDir().empty()) {
        // Without a base directory the caller must ask for a folder. A failed ApplyBaseDir returns
        // the default, Unchanged.
        if (baseDir.empty()) return {Toggle::Result::NeedsFolder, {}};
        if (!ApplyBaseDir(group)) return {};
    }
    group.state = 1;
    return Store(row, group);
}

GroupsPageModel::Toggle GroupsPageModel::SubscribeInto(int64_t row, const std::string& folder) {
    Group group;
    if (!store->GetAt(row, &group)) return {};
    // The picked folder is stored without StoredDirectory's trailing-slash rule.
    group.SetDownloadDir(folder);
    group.state = 1;
    return Store(row, group);
}

GroupsPageModel::Toggle GroupsPageModel::Store(int64_t row, Group& group) {
    if (!store->AddGroup(&group, false)) return {};
    selectedRow = -1;
    store->Forget(row);
    return {Toggle::Result::Toggled, group.DownloadDir()};
}

GroupsPageModel::AddResult GroupsPageModel::AddManual(const std::string& text) {
    const std::string name(TrimBlanksAndLineEnds(text));
    if (name.empty()) return AddResult::Empty;
    if (!IsSafeGroupName(name)) {
        Log("Manual add refused a name that cannot be a group's file name\n");
        return AddResult::Refused;
    }
    // A listed group keeps its numbers, directory and last-scan time: it is only ticked.
    Group group;
    // An unlisted name gets a fresh row that holds only its name.
    if (!store->GetByName(name, &group)) group.SetName(name);
    group.state = 1;
    store->AddGroup(&group, false);
    store->RowCount();
    return AddResult::Added;
}

bool GroupsPageModel::ApplyBaseDir(Group& group) {
    std::string directory = baseDir;
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // No base directory: the group keeps none of its own rather than one in the root folder.
    if (directory.empty()) return false;
    if (directory.back() != '/') directory += '/';
    if (!noAutoSubdir) {
        const std::string name = group.Name();
        if (!IsSafeGroupName(name)) return false;
        // The dereference follows the IsSafeGroupName check just above.
        directory += *GroupFileName(name) + "/";
    }
    // With no EnsureDirectory callback given, no group gets a directory.
    if (!ensureDirectory || !ensureDirectory(directory)) return false;
    group.SetDownloadDir(directory);
    return true;
}

bool GroupsPageModel::StartRetrieval(const ServerList& servers, GroupListRetrieval::Connector connect,
                                     GroupListRetrieval::ProgressSink onProgress, GroupListJob::DoneSink onDone) {
    // Only one job runs at a time, and a finished job is replaced by the new one.
    if (Retrieving()) return false;
    std::vector<Group> ticked;
    // The ticks are taken now; the job marks them again at its end.
    store->GetActiveGroups(ticked);
    job = std::make_unique<GroupListJob>(store, std::move(connect), finishing);
    return job->Start(servers, std::move(ticked), std::move(onProgress), std::move(onDone));
}

bool GroupsPageModel::Retrieving() const { return job && job->Running(); }

void GroupsPageModel::StopRetrieval() {
    if (!job) return;
    job->Stop();
    job->Join();
}

void GroupsPageModel::Cancel() {
    if (job) job->Abandon();
}

std::optional<std::string> GroupsPageModel::BaseDirQuestion(const std::string& savedBaseDir) const {
    if (use != Use::Full || baseDir == savedBaseDir) return std::nullopt;
    return "Update groups with new base download dir:\n" + baseDir;
}

std::vector<std::shared_ptr<Group>> GroupsPageModel::Commit(std::vector<std::shared_ptr<Group>>& subscribed,
                                                            bool moveAllToBaseDir) {
    // The retrieval is stopped and joined first, since it re-marks subscriptions at its end and
    // Commit reads them.
    StopRetrieval();
    selectedRow = -1;
    Log("Ok clicked\n");
    store->SetFilter("");
    std::vector<Group> ticked;
    store->GetActiveGroups(ticked);
    if (use == Use::Full) {
        for (Group& group : ticked)
            if ((moveAllToBaseDir || group.DownloadDir().empty()) && ApplyBaseDir(group)) store->AddGroup(&group, false);
    }
    auto removed = MergeSubscribedGroups(subscribed, ticked);
    store->Commit();
    return removed;
}
