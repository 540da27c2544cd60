#include "nzb/NzbImport.h"

#include "nzb/NzbContents.h"
#include "nzb/NzbFileName.h"
#include "store/Log.h"
#include "store/SqlTransaction.h"

NzbImport::NzbImport(Group& queueGroup, DownloadDirectories& dirs, UiPort& port)
    : queue(queueGroup), directories(dirs), ui(port) {}

void NzbImport::Import(const std::string& path) {
    if (path.empty()) return;
    Log("Import NZB: %s\n", path.c_str());
    NzbContents contents;
    if (IsNzbPath(path))
        contents = NzbContents::Load(path);
    else
        contents.error = true;
    // The folders first: finding a group may open its database, which is not done while the
    // queue's database is held.
    const std::string base = NzbBaseName(path);
    for (Attachment& row : contents.files) row.dir = directories.GetDownloadDir(row.newsgroup) + base + "/";
    // A row the queue does not take is a failed import, not a silent one.
    if (!contents.files.empty() && !Store(contents.files)) contents.error = true;
    if (contents.error) ui.showMessage(MessageKind::Error, "Error reading NZB file.");
    ui.refreshList();
    ui.selectTab(1);
}

bool NzbImport::Store(std::vector<Attachment>& rows) {
    const auto database = queue.Database();
    if (!database) return false;
    SqlTransaction transaction(*database);
    bool stored = true;
    for (Attachment& row : rows)
        if (!queue.AddAttachment(&row)) stored = false;
    return transaction.Commit() && stored;
}
