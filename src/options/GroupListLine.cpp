/*
 * Splits a LIST reply line into a name and two numbers, then sorts it into a usable group, a
 * refused name or a line with too few fields.
 */
#include "options/GroupListLine.h"

#include <limits>

#include "scan/DecimalReader.h"
#include "store/Blanks.h"
#include "store/SafeName.h"

namespace {
// last - first without overflow; an empty group (last below first) has no articles.
int64_t ArticleCount(int64_t first, int64_t last) {
    if (last <= first) return 0;
    // With first = -5 and last near the maximum, last - first would overflow, so the count stops
    // at the maximum.
    if (first < 0 && last > std::numeric_limits<int64_t>::max() + first) return std::numeric_limits<int64_t>::max();
    return last - first;
}
}  // namespace

GroupListLine ParseGroupListLine(std::string_view line) {
    GroupListLine parsed;
    size_t at = 0;
    while (at < line.size() && IsSpace(line[at])) ++at;
    const size_t nameStart = at;
    while (at < line.size() && !IsSpace(line[at])) ++at;
    if (at == nameStart) return parsed;
    const std::string_view name = line.substr(nameStart, at - nameStart);
    // The numbers are read before the name is checked, so a refused name with too few numbers
    // stays TooFewFields.
    if (!ReadDecimal(line, at, parsed.last) || !ReadDecimal(line, at, parsed.first)) return parsed;
    if (!IsSafeGroupName(name)) {
        parsed.kind = GroupListLine::Kind::RefusedName;
        return parsed;
    }
    parsed.kind = GroupListLine::Kind::Group;
    parsed.name = name;
    parsed.amount = ArticleCount(parsed.first, parsed.last);
    return parsed;
}
