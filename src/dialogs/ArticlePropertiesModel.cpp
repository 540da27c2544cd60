/*
 * Holds one attachment and serves its parts array both as table cells and as copies to read. Row
 * numbers index the parts array directly.
 */
#include "dialogs/ArticlePropertiesModel.h"

void ArticlePropertiesModel::SetAttachment(Attachment attachment) { m_attachment = std::move(attachment); }

std::string ArticlePropertiesModel::CellText(size_t row, size_t column) const {
    // A row past the end gives empty text, like an unknown column, so a stale row number never
    // indexes past the array.
    if (row >= RowCount()) return {};
    const MessageVars& part = m_attachment.partsArray[row];
    switch (column) {
    case 0: return std::to_string(part.partnum);
    case 1: return part.MessageId;
    case 2: return std::to_string(part.bytes);
    case 3: return std::to_string(part.lines);
    case 4: return std::to_string(part.ArticleId);
    default: return {};
    }
}

std::optional<Attachment> ArticlePropertiesModel::PartToRead(long row) const {
    // Negative rows are rejected before the cast to size_t, which would otherwise turn them into
    // huge indices.
    if (row < 0 || static_cast<size_t>(row) >= RowCount()) return std::nullopt;
    Attachment copy = m_attachment;
    copy.Id = m_attachment.partsArray[static_cast<size_t>(row)].MessageId;
    return copy;
}
