/*
 * Holds the column lists of both lists as function-local statics, built on first call, and formats
 * a sorted heading.
 */
#include "window/ListColumns.h"

const std::vector<ListColumn>& ArticleListColumns() {
    static const std::vector<ListColumn> columns = {
        {"Header", false}, {"From", false}, {"Size", true}, {"Lines", true}, {"Parts", true}, {"Date", true},
    };
    return columns;
}

const std::vector<ListColumn>& GroupListColumns() {
    static const std::vector<ListColumn> columns = {{"Group", false}, {"Download dir", false}, {"Last scanned", false}};
    return columns;
}

std::string SortedHeading(const ListColumn& column, bool ascending) {
    const std::string arrow = ascending ? "\u25B2" : "\u25BC";  // black up- and down-pointing triangles
    // Example: a right-aligned Size sorted ascending gives the up arrow, a space, then Size. A
    // left-aligned From gives From, a space, then the arrow.
    return column.alignRight ? arrow + " " + column.heading : column.heading + " " + arrow;
}
