/*
 * Bulk-writes a synthetic group in one transaction: lone files, and multigroup parents with hidden
 * child files, each with optional article rows. FillLargeGroup decides row by row which kind comes
 * next and passes each attachment to RowWriter, which inserts it and its message rows and counts
 * the attachment rows.
 */
#include "support/LargeGroup.h"

#include <algorithm>
#include <string>

#include "store/AttachmentColumns.h"
#include "store/Group.h"
#include "store/SqlTransaction.h"
#include "support/SampleHeaders.h"

namespace {
class RowWriter {
public:
    RowWriter(SqlDatabase& database, int partsPerFile) : db(database), parts(partsPerFile) {}

    // Inserts the attachment row, then partsPerFile message rows unless it is a multigroup parent.
    // Any failed prepare or insert returns false at once.
    bool Write(const Attachment& a) {
        SqlStatement insert(db);
        if (!insert.Prepare(std::string("INSERT INTO attachments (") + kAttachmentColumns +
                            ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
            return false;
        BindAttachment(insert, a);
        if (insert.StepChanges() != 1) return false;
        ++written;
        if (a.state == STATE_MULTIGROUP) return true;
        for (int part = 1; part <= parts; ++part) {
            MessageVars m;
            // The article counter runs across all files, so message ids and article numbers never
            // repeat within one fill; the first article number is 3,000,000,001.
            m.MessageId = "<" + std::to_string(++articles) + "." + a.multigroup + "@bench.example>";
            m.attachment = a.Id;
            m.ArticleId = 3'000'000'000 + articles;
            m.bytes = a.bytes / parts;
            m.lines = 3000;
            m.partnum = part;
            SqlStatement message(db);
            if (!message.Prepare(std::string("INSERT INTO messages (") + kMessageColumns + ") VALUES (?,?,?,?,?,?)"))
                return false;
            BindMessage(message, m);
            if (message.StepChanges() != 1) return false;
        }
        return true;
    }

    int64_t written = 0;

private:
    SqlDatabase& db;
    int parts;
    int64_t articles = 0;
};

// A complete one-part file keyed by `key`, whose size varies with the date: date 1,700,000,123
// gives 400,000 + 123 = 400,123 bytes.
Attachment File(const std::string& key, const std::string& subject, int64_t date, int32_t order) {
    Attachment a;
    a.Id = "<" + key + "@bench.example>";
    a.filename = subject;
    a.email = "poster@example.org (Poster)";
    a.bytes = 400'000 + date % 1'000'000;
    a.lines = 3'100;
    a.parts = 1;
    a.partcount = 1;
    a.state = STATE_COMPLETE;
    a.isnew = 0;
    a.newsgroup = "alt.binaries.bench";
    a.date = date;
    a.multigroup = key;
    a.sortorder = order;
    return a;
}
}  // namespace

int64_t FillLargeGroup(Group& group, const LargeGroupShape& shape) {
    auto database = group.Database();
    if (!database) return -1;
    SqlTransaction transaction(*database);
    RowWriter writer(*database, shape.partsPerFile);
    int64_t date = shape.firstDate;
    int32_t order = 0;
    const int64_t listed = shape.loneFiles + shape.posts;
    // Posts are spread evenly among the lone files.
    const int64_t postEvery = shape.posts > 0 ? std::max<int64_t>(listed / shape.posts, 1) : 0;
    int64_t lone = 0, posts = 0;
    SampleHeaders padding(5);
    for (int64_t row = 0; row < listed; ++row) {
        ++order;
        // A row is a post when posts remain and either the lone files are used up or the row falls
        // on the interval. Example: 8 lone files and 2 posts give listed 10 and postEvery 5, so
        // rows 0 and 5 are posts and the other eight are lone files.
        const bool post = posts < shape.posts && (lone >= shape.loneFiles || (postEvery && row % postEvery == 0));
        if (!post) {
            const std::string key = "file" + std::to_string(lone++);
            std::string subject = "\"picture_" + key + ".jpg\" yEnc (1/1)";
            if (shape.subjectBytes > subject.size() + 1) {
                subject += ' ';
                subject.append(padding.Subject(shape.subjectBytes - subject.size()));
            }
            if (!writer.Write(File(key, subject, date++, order))) return -1;
            continue;
        }
        const std::string key = "\"archive_" + std::to_string(posts++) + ".part.rar\" yEnc (/)";
        // The parent takes the date without advancing it; its children share its sort order, so
        // they sort with their parent.
        Attachment parent = File(key, "[1/" + std::to_string(shape.filesPerPost) + "] - " + key, date, order);
        parent.Id = key;
        parent.state = STATE_MULTIGROUP;
        parent.parts = shape.filesPerPost;
        parent.partcount = 0;
        if (!writer.Write(parent)) return -1;
        for (int file = 1; file <= shape.filesPerPost; ++file) {
            Attachment child = File(key + std::to_string(file), "[" + std::to_string(file) + "/" +
                                    std::to_string(shape.filesPerPost) + "] - " + key, date++, order);
            // File() set the child's multigroup to the child's own key; this points it at the
            // parent's key instead.
            child.multigroup = key;
            child.ischild = 1;
            child.visible = 0;
            if (!writer.Write(child)) return -1;
        }
    }
    // Every earlier failure returns before this line, so nothing is committed. The count returned
    // includes parents and children.
    if (!transaction.Commit()) return -1;
    group.Count();
    return writer.written;
}
