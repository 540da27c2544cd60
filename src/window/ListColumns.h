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

// A heading as it shows while its column sorts the list, with an arrow (up ascending, down
// descending) beside the text: after a left-aligned heading, before a right-aligned one, so that
// the text stays in line with the cells below and the arrow stands clear of it.
std::string SortedHeading(const ListColumn& column, bool ascending);
