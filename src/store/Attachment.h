#pragma once
// The two records every group database keeps: an Attachment is one posted file (a row of
// `attachments`), a MessageVars one of its articles (a row of `messages`).
#include <cstdint>
#include <string>
#include <vector>

// Stored values of Attachment::state. The article list shows state - 1 as the row's icon.
enum AttachmentState : int32_t {
    STATE_COMPLETE = 1,     // every part is stored
    STATE_INCOMPLETE = 2,   // parts are missing
    STATE_QUEUED = 3,       // waiting in the queue
    STATE_DOWNLOADING = 4,  // being downloaded
    STATE_DOWNLOADED = 5,   // downloaded
    STATE_FAILED = 6,       // download failed
    STATE_MULTIGROUP = 7,   // parent row of a multi-file post
    STATE_SCANTASK = 8,     // a queue row asking for a scan of the group it names
};

// The states of a queue row that a download slot has in hand: being downloaded, or finished and
// on its way to the log (a finished row leaves the queue only once the log holds it).
inline constexpr int32_t kInHandStates[] = {STATE_DOWNLOADING, STATE_DOWNLOADED, STATE_FAILED};

constexpr bool IsInHandState(int32_t state) {
    for (const int32_t inHand : kInHandStates)
        if (state == inHand) return true;
    return false;
}

struct MessageVars {
    std::string MessageId;   // as the server gives it
    std::string attachment;  // Id of the owning attachment
    int64_t ArticleId = 0;   // article number on the server (passes 2^31 on real servers)
    int32_t lines = 0;
    int64_t bytes = 0;
    int32_t partnum = 0;     // 1 = first part
};

struct Attachment {
    Attachment() = default;
    // A copy carries every stored field and the parts, but neither the slot's status text
    // nor the body lines of a part in flight.
    Attachment(const Attachment& other);
    Attachment& operator=(const Attachment& other);
    Attachment(Attachment&&) noexcept = default;
    Attachment& operator=(Attachment&&) noexcept = default;

    int32_t state = 0;
    std::string* statusText = nullptr;  // the working slot's status text; not owned
    std::string email;
    int32_t parts = 1;
    int32_t partcount = 0;
    int64_t bytes = 0;
    int32_t lines = 0;
    int32_t sortorder = 0;
    int64_t date = 0;  // seconds since 1970 UTC
    std::string Id;
    std::string filename;
    std::string dir;
    std::string newsgroup;
    std::vector<std::string> bodyLines;
    int32_t isnew = 1;
    int32_t ischild = 0;
    int32_t visible = 1;
    int32_t expanded = 0;
    std::string multigroup;
    std::vector<MessageVars> partsArray;
};

// Column lists in the order that inserts bind and full selects read.
inline constexpr const char* kAttachmentColumns =
    "Id,filename,email,bytes,lines,parts,newsgroup,state,isnew,dir,date,ischild,expanded,"
    "multigroup,sortorder,visible,partcount";
// The start of a statement that reads whole attachment rows; a WHERE, an order and a limit follow.
inline const std::string kSelectAttachments = std::string("SELECT ") + kAttachmentColumns + " FROM attachments ";
inline constexpr const char* kMessageColumns = "MessageId,ArticleId,bytes,lines,partnum,attachment";
