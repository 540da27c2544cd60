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
