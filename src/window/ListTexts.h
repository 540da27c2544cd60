#pragma once
// The texts of the main window's two lists: sizes, dates and the cells of an article row or a
// subscribed group. Every text is valid UTF-8 (subjects that are not are taken as Latin-1) and
// is formatted in the same way whatever the user's locale. Pure; any thread.
#include <cstdint>
#include <string>

#include "store/Attachment.h"

class Group;

// A byte count in KB up to 1048576 bytes, in MB up to 1073741824, above that in GB, with two
// decimals ("1024.00 KB", "1.00 MB"). The count is scaled in single precision.
std::string SizeText(int64_t bytes);

// Seconds since 1970 as local time in the form "Thu Jan  1 00:00:00 1970", with English day
// and month names whatever the locale. Empty when the time cannot be shown.
std::string DateText(int64_t seconds);

// The article list's columns: Header, From, Size, Lines, Parts, Date.
inline constexpr int kArticleColumns = 6;
// The text of one cell of the article list; empty for a column outside 0 to 5.
std::string ArticleCellText(const Attachment& row, int column);

// The groups list's columns: Group, Download dir, Last scanned ("Never..." for a group never
// scanned).
inline constexpr int kGroupColumns = 3;
std::string GroupCellText(const Group& group, int column);
