#pragma once
// What the Properties window shows, without the window: the parts of one attachment as rows of
// a virtual list (the list asks for the text of each visible cell), its download folder, and
// the part a right-click reads. UI thread; a plain value.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "store/Attachment.h"

class ArticlePropertiesModel {
public:
    struct Column {
        const char* heading;
        int width;  // pixels; every column is right-aligned
    };
    static constexpr std::array<Column, 5> kColumns = {{
        {"Part", 50},
        {"Id", 300},
        {"Bytes", 70},
        {"Lines", 70},
        {"Article Nr", 70},
    }};
    static constexpr const char* kTitle = "Properties";
    static constexpr const char* kDirLabel = "Dir:";

    // Keeps the attachment, parts included (in the order of its parts array).
    void SetAttachment(Attachment attachment);
    const Attachment& attachment() const { return m_attachment; }

    size_t RowCount() const { return m_attachment.partsArray.size(); }
    // The text of one cell: part number, message id, bytes, lines, article number (all in
    // decimal, 64-bit where the value is). Empty outside the rows and columns.
    std::string CellText(size_t row, size_t column) const;
    const std::string& Directory() const { return m_attachment.dir; }

    // What Read Message of a row reads: a copy of the attachment whose Id is that part's message
    // id (its newsgroup kept). None when the row is not a part (no selection).
    std::optional<Attachment> PartToRead(long row) const;

private:
    Attachment m_attachment;
};
