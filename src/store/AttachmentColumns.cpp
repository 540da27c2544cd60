/*
 * Moves both records to and from prepared statements one column at a time, in the orders of
 * kAttachmentColumns and kMessageColumns. Each offset from `first` must match those lists, so a
 * column added to a list needs a line in both the bind and the read function.
 */
#include "store/AttachmentColumns.h"

// Parameters count from 1: with the default first = 1, Id goes to ?1 and partcount to ?17.
void BindAttachment(SqlStatement& s, const Attachment& a, int first) {
    s.Bind(first + 0, std::string_view(a.Id));
    s.Bind(first + 1, std::string_view(a.filename));
    s.Bind(first + 2, std::string_view(a.email));
    s.Bind(first + 3, a.bytes);
    // The 32-bit fields are widened to int64_t, so one Bind overload serves every number.
    s.Bind(first + 4, int64_t{a.lines});
    s.Bind(first + 5, int64_t{a.parts});
    s.Bind(first + 6, std::string_view(a.newsgroup));
    s.Bind(first + 7, int64_t{a.state});
    s.Bind(first + 8, int64_t{a.isnew});
    s.Bind(first + 9, std::string_view(a.dir));
    s.Bind(first + 10, a.date);
    s.Bind(first + 11, int64_t{a.ischild});
    s.Bind(first + 12, int64_t{a.expanded});
    s.Bind(first + 13, std::string_view(a.multigroup));
    s.Bind(first + 14, int64_t{a.sortorder});
    s.Bind(first + 15, int64_t{a.visible});
    s.Bind(first + 16, int64_t{a.partcount});
}

// Columns count from 0, so a row from kSelectAttachments reads with first = 0. A select that puts
// other columns ahead starts at their count.
Attachment ReadAttachment(const SqlStatement& s, int first) {
    Attachment a;
    a.Id = s.ColumnText(first + 0);
    a.filename = s.ColumnText(first + 1);
    a.email = s.ColumnText(first + 2);
    a.bytes = s.ColumnInt64(first + 3);
    a.lines = s.ColumnInt(first + 4);
    a.parts = s.ColumnInt(first + 5);
    a.newsgroup = s.ColumnText(first + 6);
    a.state = s.ColumnInt(first + 7);
    a.isnew = s.ColumnInt(first + 8);
    a.dir = s.ColumnText(first + 9);
    a.date = s.ColumnInt64(first + 10);
    a.ischild = s.ColumnInt(first + 11);
    a.expanded = s.ColumnInt(first + 12);
    a.multigroup = s.ColumnText(first + 13);
    a.sortorder = s.ColumnInt(first + 14);
    a.visible = s.ColumnInt(first + 15);
    a.partcount = s.ColumnInt(first + 16);
    return a;
}

void BindMessage(SqlStatement& s, const MessageVars& m, int first) {
    s.Bind(first + 0, std::string_view(m.MessageId));
    s.Bind(first + 1, m.ArticleId);
    s.Bind(first + 2, m.bytes);
    s.Bind(first + 3, int64_t{m.lines});
    s.Bind(first + 4, int64_t{m.partnum});
    s.Bind(first + 5, std::string_view(m.attachment));
}

MessageVars ReadMessage(const SqlStatement& s, int first) {
    MessageVars m;
    m.MessageId = s.ColumnText(first + 0);
    m.ArticleId = s.ColumnInt64(first + 1);
    m.bytes = s.ColumnInt64(first + 2);
    m.lines = s.ColumnInt(first + 3);
    m.partnum = s.ColumnInt(first + 4);
    m.attachment = s.ColumnText(first + 5);
    return m;
}
