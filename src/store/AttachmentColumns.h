#pragma once
// Binding and reading the two records in their tables' column orders:
//   attachments: Id, filename, email, bytes, lines, parts, newsgroup, state, isnew, dir, date,
//                ischild, expanded, multigroup, sortorder, visible, partcount
//   messages:    MessageId, ArticleId, bytes, lines, partnum, attachment
// Every number is bound as 64-bit. A NULL multigroup (from older files) reads as "".
#include "store/Attachment.h"
#include "store/SqlStatement.h"

inline constexpr int kAttachmentColumnCount = 17;
inline constexpr int kMessageColumnCount = 6;

// Binds the 17 columns to parameters first .. first + 16.
void BindAttachment(SqlStatement& statement, const Attachment& attachment, int first = 1);
// Reads the 17 columns starting at column `first` of the current row.
Attachment ReadAttachment(const SqlStatement& statement, int first = 0);

void BindMessage(SqlStatement& statement, const MessageVars& message, int first = 1);
MessageVars ReadMessage(const SqlStatement& statement, int first = 0);
