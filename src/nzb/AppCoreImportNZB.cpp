// AppCore::ImportNZB: the files an NZB lists become queued rows, each with all its parts.
#include "app/AppCore.h"
#include "nzb/NzbContents.h"
#include "nzb/NzbFileName.h"
#include "store/Log.h"

void AppCore::ImportNZB(const std::string& path) {
    if (path.empty()) return;
    Log("Import NZB: %s\n", path.c_str());
    NzbContents contents;
    if (IsNzbPath(path))
        contents = NzbContents::Load(path);
    else
        contents.error = true;
    const std::string base = NzbBaseName(path);
    for (Attachment& row : contents.files) {
        row.dir = GetDownloadDir(row.newsgroup) + base + "/";
        // One transaction per file: the row and all its parts. A file the queue does not take
        // is a failed import, not a silent one.
        if (!m_queue->AddAttachment(&row)) contents.error = true;
    }
    if (contents.error) ui.showMessage(MessageKind::Error, "Error reading NZB file.");
    ui.refreshList();
    ui.selectTab(1);
}
