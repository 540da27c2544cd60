#pragma once
// The columns of the two lists in the main window's splitter: the subscribed groups above, the
// articles (of a group, the queue or the log) below.
#include <string>
#include <vector>

struct ListColumn {
    std::string heading;
    bool alignRight = false;
};

const std::vector<ListColumn>& ArticleListColumns();  // Header, From, Size, Lines, Parts, Date
const std::vector<ListColumn>& GroupListColumns();    // Group, Download dir, Last scanned
