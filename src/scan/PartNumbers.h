#pragma once
// Splitting a subject into a base name and a part number: the last part-of-total marker, "(" or
// "[" followed by two numbers with a "/" between them (anything may follow, even no closing
// bracket), wins. "Holiday pictures [01/12] - pic.jpg (1/3)" is part 1 of 3 of
// "Holiday pictures [01/12] - pic.jpg ".
#include <cstddef>

struct OverviewLine;

// Only the first kMaxPartSubject characters of a subject are searched.
inline constexpr size_t kMaxPartSubject = 8191;

// Finds the marker in record.subject and, on a match, sets part and total and cuts the subject
// just before the marker's bracket. A marker needs at least one character before its bracket
// that is not itself a bracket; the numbers are read as "%d" reads them (blanks and a sign
// allowed before the digits, none between the first number and the "/"). Without a match
// nothing changes. Linear in the subject's length.
void ParsePartNumbers(OverviewLine& record);
